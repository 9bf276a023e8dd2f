// The installer wrapper for custom actions: include this one header.
#pragma once

#include "lib/CDatabase.h"
#include "lib/CInstallHandleScope.h"
#include "lib/CInstaller.h"
#include "lib/CMSIHANDLE.h"
#include "lib/CProperty.h"
#include "lib/CRecord.h"
#include "lib/CSession.h"
#include "lib/CTargetPath.h"
#include "lib/CView.h"
#include "lib/MsiChar.h"
#include "lib/_CComponentPath.h"
#include "lib/_CFormatRecord.h"
#include "lib/_CGetString.h"
#include "lib/_CProductInfo.h"
#include "lib/stdInstallLib.h"
