#include "wizard/DrovanquistGUI.h"

#include <QApplication>
#include <QString>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "common/UiReplyText.h"
#include "common/XmlPlatform.h"
#include "platform/Environment.h"
#include "platform/Registry.h"
#include "platform/PrivateFolder.h"
#include "platform/Process.h"
#include "platform/TempDirectory.h"
#include "platform/ThisProcess.h"
#include "wizard/CDialogHandler.h"
#include "wizard/CWizardData.h"
#include "wizard/ModalDriver.h"
#include "wizard/WinCompat.h"
#include "wizard/WizardMessageBox.h"

namespace {

// Environment values are read as into a buffer of 1024 bytes.
constexpr std::size_t kValueBuffer = 1023;

// A value longer than the buffer gives no text, as a read that does not fit
// gives none: the next source is asked. A value cut at the buffer's end would
// name a folder that does not exist, where the wizard and the engine would
// wait for each other for ever.
std::string Limited(std::string value) {
  if (value.size() > kValueBuffer) value.clear();
  return value;
}

std::string RegistryChannelPath() {
  platform::RegistryKey key;
  std::string value;
  if (key.Open(platform::RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel") != 0) return "";
  if (key.GetString("ChannelPath", &value) != 0) return "";
  return Limited(value);
}

// The levels of the fallback channel folder in TEMP, outermost first: the
// last is the folder itself.
std::vector<std::string> TempChannelLevels() {
  std::vector<std::string> levels;
  std::string path = platform::TempDirectory();
  for (const char* level : {"vexla", "dv", "channel", "msg"}) {
    path += std::string("/") + level;
    levels.push_back(path);
  }
  return levels;
}

CountedString TempChannelDirectory() { return CountedString(TempChannelLevels().back().c_str()); }

// TEMP may be shared by every user. The levels of the fallback channel folder
// are made private by the engine; one that is missing, belongs to someone else
// or that others may write into would let another user hand this wizard
// requests. "" when all are this user's own, else the level and why.
std::string RefusedTempChannelLevel() {
  for (const std::string& path : TempChannelLevels()) {
    std::string reason;
    if (!platform::IsPrivateFolder(path, &reason)) return path + " (" + reason + ")";
  }
  return std::string();
}

// The process id the engine handed down; 0 when there is none.
int HandedDownEngine() {
  const std::string text = platform::GetEnvOr(uimsg::kEngineProcessVariable);
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (!text.empty() && errno == 0 && *end == '\0' && value > 0 && value <= INT_MAX) return static_cast<int>(value);
  return 0;
}

// The engine the wizard serves: its parent at start, unless the engine that
// handed its id down is no longer there. An engine that ended while the
// wizard was still loading has handed it to another parent already, which the
// wizard would then wait on for ever; its own id, no longer its parent's,
// ends the wizard at its first wait. A parent other than a live engine is a
// program that the engine started the wizard through, and stays the one
// watched, as it is when no id was handed down.
int EngineAtStart() {
  const int parent = platform::ParentProcessId();
  const int engine = HandedDownEngine();
  return engine > 0 && engine != parent && !platform::ProcessExists(engine) ? engine : parent;
}

}  // namespace

int RunWizardProgram(DrovanquistGUI& app, int argc, char** argv, ModalDriver* driver) {
  QApplication application(argc, argv);
  UseWizardMessageBoxes();
  SetModalDriver(driver);
  app.InitInstance();
  SetModalDriver(nullptr);
  return app.Failed() ? 1 : 0;
}

const char* WizardBuildVersion() { return "1.4.0 $Name:  $ Built: " __DATE__ " " __TIME__; }

DrovanquistGUI::DrovanquistGUI() : engineProcessId(EngineAtStart()) {}

DrovanquistGUI::~DrovanquistGUI() = default;

bool DrovanquistGUI::InitInstance() {
  if (!globalLog.IsOpen()) {
    if (globalLog.Open(CountedString(".") + "/" + "./WorkArea/brimlake.log", 1000, true) == 1)
      LogLine("DrovanquistGUI v1.0 Log Start");
  }
  LogLine(CountedString("\n### DrovanquistGUI Build Version : ") + WizardBuildVersion());
  LogLine("\n### DrovanquistGUI::InitInstance");
  if (!XmlPlatform::Initialise()) {
    LogLine("Failed Xerces Init! Exception =\n\t" + CountedString(XmlPlatform::FailureText().c_str()));
    ShowMessageBox(nullptr, QStringLiteral("Internal Error - 200 : Failed to Initiate Component Drop"),
                   QStringLiteral("Fatal Error"), MB_ICONERROR);
    failed = true;
    return false;
  }
  manage();
  return false;
}

CountedString DrovanquistGUI::FindChannelDirectory() {
  try {
    std::string value = Limited(platform::GetEnvOr("CHANNEL_PATH"));
    if (value.empty()) value = RegistryChannelPath();
    if (!value.empty()) return CountedString(value.c_str());
    return TempChannelDirectory();
  } catch (...) {
    return TempChannelDirectory();
  }
}

int DrovanquistGUI::manage() {
  channelPath = FindChannelDirectory();
  LogLine("\nDrovanquistGUI::manage() - channel directory ", channelPath);
  channelPath += "/..";
  CountedString cwd;
  globalLog.GetCwd(cwd);
  basePath = cwd + "/";
  LogLine("\nDrovanquistGUI::manage() - base path ", basePath);

  CWizardData wizardData;
  CDialogHandler handler(&wizardData);
  handler.Init(channelPath, basePath);

  const std::string refused =
      channelPath == TempChannelDirectory() + "/.." ? RefusedTempChannelLevel() : std::string();
  if (!refused.empty()) LogLine("\nDrovanquistGUI::manage() - channel folder refused: ", CountedString(refused.c_str()));
  const int opened = refused.empty() ? coreAdapter.Init(channelPath) : -1;
  if (opened < 0) {
    // No request can arrive: say so and end instead of waiting for ever.
    ShowMessageBox(nullptr, QString::asprintf("Error %d", opened), QStringLiteral("Core Initialization Failed"),
                   MB_ICONERROR);
    LogLine("\nDrovanquistGUI::manage() - the channel could not be opened; the wizard ends");
    failed = true;
    return 1;
  }
  // The wizard serves the engine that started it and ends with it.
  const int engine = engineProcessId;
  coreAdapter.SetEngineWatch([engine] { return platform::ParentProcessId() != engine; });

  CountedString request;
  CountedString name;
  CountedString reply;
  CountedString replyName;
  CountedString lastToolName;
  CountedString lastToolRequest;
  for (;;) {
    LogLine("Top of the for loop in manage, coremessagename = ", name);
    const int received = coreAdapter.GetCoreMessage(request, name);
    if (received == CCoreAdapter::kEngineEnded) {
      LogLine("\nDrovanquistGUI::manage() - the engine that started the wizard (process ", engine,
              ") has ended; the wizard ends");
      break;
    }
    if (received < 0) continue;

    if (name == uimsg::kInitializeUI) {
      replyName = uimsg::kInitializeUI;
      reply = UiReplyText::InitializeUiResponse();
    } else if (name == uimsg::kProductDisplay) {
      handler.ProductDisplay(request, reply, replyName);
    } else if (name == uimsg::kToolDisplay) {
      lastToolName = name;
      lastToolRequest = request;
      handler.ToolDisplay(request, reply, replyName);
    } else if (name == uimsg::kToolSaveError) {
      name = lastToolName;
      handler.ToolSaveError(request, lastToolRequest, reply, replyName);
    } else if (name == uimsg::kLaunchError) {
      handler.LaunchError(request, reply, replyName);
    } else {
      continue;  // the installation notices and unknown names get no reply
    }
    if (reply.length == 0) break;
    // The engine waits for this reply and sends nothing before it: a reply
    // that cannot be placed would leave both ends waiting for ever. Ending
    // lets the engine see its user interface gone.
    if (coreAdapter.SendCoreMessage(reply, replyName) < 0) {
      LogLine("\nDrovanquistGUI::manage() - the reply ", replyName,
              " could not be sent to the engine; the wizard ends");
      failed = true;
      break;
    }
  }
  return 1;
}
