/*
 * Writes one line to the global log, flushed, whenever a system handler is constructed or
 * destroyed.
 */
#include "engine/CSystemHandler.h"

#include "common/LogFile.h"

CSystemHandler::CSystemHandler() { globalLog.WriteLine("\r\nCSystemHandler::CSystemHandler() - constructed", true); }

CSystemHandler::~CSystemHandler() { globalLog.WriteLine("\r\nCSystemHandler::CSystemHandler() - destructed", true); }
