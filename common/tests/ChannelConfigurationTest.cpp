/*
 * Drives ChannelMessage::Init with two sources, dvapp.config in the install directory and a given
 * text. It checks the result codes and, on success, the address fields of one message sent to the
 * application server. The table cases fix, per element and attribute, which file values the text
 * replaces, keeps or resets. Check rewrites or removes dvapp.config before each case, so the cases
 * share the scratch directory but not its file. Further tests cover how the install directory is
 * published, the current directory as default, and the log records that each stage writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ChannelFixture.h"
#include "common/LogFile.h"
#include "platform/Environment.h"
#include "platform/ThisProcess.h"

namespace {

// Pieces of configuration texts; ROOT stands for the channel root.
const char control[] = "<ControlChannel parentDir='ROOT' inDir='msg' outDir='msg' archiveDir='todelete'/>";
// Tool and User values; a case whose Tool signature is only blanks fails with -3.
const char toolAndUser[] = "<Tool signature='T v1'/><User wwid='42'/>";
// The own end: its name, and id 0, make up the first two address fields.
const char gui[] = "<Server name='DrovanquistGUI' type='UI' id='0' geography='Global'/>";
const char core[] = "<AppServer name='Core' type='DvCore'/>";

// One scenario: result is what Init must return, and address is compared only when that is 1.
struct ConfigurationCase {
  const char* what;
  std::string file;   // content of dvapp.config; "-" for no file
  std::string given;  // configuration given to Init
  int result;
  std::string address;  // sender and receiver fields of a message to the application server
};

// Both sources need this shape; without ChannelPortal, Init gives -1 for the file and -2 for the
// given text.
std::string Portal(const std::string& inner) { return "<c><ChannelPortal>" + inner + "</ChannelPortal></c>"; }

// Elements nested depth levels deep.
std::string Deep(int depth) {
  // Deep(100000) opens and closes 100000 nested d elements, which is past the parser's nesting
  // bound.
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<d>";
  for (int i = 0; i < depth; ++i) text += "</d>";
  return text;
}

class ChannelConfigurationTest : public ChannelFixture {
 protected:
  std::string WithRoot(std::string text) const {
    // Puts the fixture's channel root in place of each ROOT, so the directories point into the
    // scratch directory.
    for (std::size_t at; (at = text.find("ROOT")) != std::string::npos;) text.replace(at, 4, Root());
    return text;
  }
  // Runs Init with the case's sources; on success sends one message to the
  // application server and returns the address part of its file name.
  void Check(const ConfigurationCase& c) {
    SCOPED_TRACE(c.what);
    // Removed first, so that a case marked "-" sees no file left behind by the previous case.
    std::filesystem::remove(scratch.Path() / "dvapp.config");
    if (c.file != "-") testsupport::WriteFile(scratch / "dvapp.config", WithRoot(c.file));
    ChannelMessage end;
    // Root() is passed as the install directory, which is where Init looks for dvapp.config.
    ASSERT_EQ(c.result, end.Init(WithRoot(c.given).c_str(), Root().c_str()));
    if (c.result != 1) {
      // After a failed Init the end cannot send: SendToAppServer gives -1.
      EXPECT_EQ(-1, end.SendToAppServer(testsupport::Body("<x/>").c_str(), "Request", false));
      return;
    }
    ASSERT_EQ(1, end.SendToAppServer(testsupport::Body("<x/>").c_str(), "Request", false));
    std::vector<std::string> sent = Messages();
    // Exactly one message file must be waiting, or the address below would belong to another case.
    ASSERT_EQ(1u, sent.size());
    // The part after the first comma, e.g. "0,DrovanquistGUI,0,Core": the own Server's id and
    // name, then the AppServer's id and name.
    EXPECT_EQ(c.address, sent[0].substr(sent[0].find(',') + 1));
    // Removed so that the next case again finds exactly one message.
    std::filesystem::remove(MessagePath(sent[0]));
  }
};

TEST_F(ChannelConfigurationTest, FileFirstThenGivenTextWithTheirResetRules) {
  // Appears as the first address field when neither source gives the Server an id.
  const std::string pid = std::to_string(platform::ProcessId());
  // Codes seen here: -1 the file is missing or unusable, -2 the given text is unusable, -3 a
  // needed value is empty or blank after both sources, -4 no ControlChannel or one the transport
  // refuses.
  const ConfigurationCase cases[] = {
      {"empty file, full text", Portal(""), Portal(std::string(control) + core + gui + toolAndUser), 1,
       "0,DrovanquistGUI,0,Core"},
      {"text's AppServer without id resets the file's id to 0",
       Portal("<AppServer name='Core' type='DvCore' id='7'/>"), Portal(std::string(control) + core + gui + toolAndUser),
       1, "0,DrovanquistGUI,0,Core"},
      {"text without AppServer keeps the file's id", Portal("<AppServer name='Core' type='DvCore' id='7'/>"),
       Portal(std::string(control) + gui + toolAndUser), 1, "0,DrovanquistGUI,7,Core"},
      {"text's AppServer keeps the file's name and type", Portal("<AppServer name='FileCore' type='DvCore' id='7'/>"),
       Portal(std::string(control) + "<AppServer id=' 3 '/>" + gui + toolAndUser), 1, "0,DrovanquistGUI,3,FileCore"},
      {"a later AppServer in the file resets name and type",
       Portal("<AppServer name='Old' type='Old' id='7'/><AppServer id='8'/>"),
       Portal(std::string(control) + "<AppServer id='8'/>" + gui + toolAndUser), -3, ""},
      {"Server without id in both sources: the process id", Portal(""),
       Portal(std::string(control) + core + "<Server name='G' type='UI' geography='x'/>" + toolAndUser), 1,
       pid + ",G,0,Core"},
      {"a later Server in the file empties the id again: the process id",
       Portal("<Server id='9'/><Server name='G'/>"),
       Portal(std::string(control) + core + "<Server name='G' type='UI' geography='x'/>" + toolAndUser), 1,
       pid + ",G,0,Core"},
      {"text's Server without id keeps the file's id", Portal("<Server id='9'/>"),
       Portal(std::string(control) + core + "<Server name='G' type='UI' geography='x'/>" + toolAndUser), 1,
       "9,G,0,Core"},
      {"ControlChannel only in the file", Portal(std::string(control) + "<AppServer type='DvCore'/><Server type='UI'/>"),
       Portal(std::string(core) + gui + toolAndUser), 1,
       "0,DrovanquistGUI,0,Core"},
      {"no configuration file", "-", Portal(std::string(control) + core + gui + toolAndUser), -1, ""},
      {"configuration file not well-formed", "<c><ChannelPortal>",
       Portal(std::string(control) + core + gui + toolAndUser), -1, ""},
      {"configuration file without ChannelPortal", "<c/>", Portal(std::string(control) + core + gui + toolAndUser),
       -1, ""},
      {"configuration file nested past the parser's bound", Portal(Deep(100000)),
       Portal(std::string(control) + core + gui + toolAndUser), -1, ""},
      {"configuration file declaring entities", "<!DOCTYPE c [<!ENTITY e 'x'>]>" + Portal(""),
       Portal(std::string(control) + core + gui + toolAndUser), -1, ""},
      {"given text nested past the parser's bound", Portal(""),
       Portal(std::string(control) + core + gui + toolAndUser + Deep(100000)), -2, ""},
      {"given text not well-formed", Portal(""), "<c><ChannelPortal>", -2, ""},
      {"given text without ChannelPortal", Portal(""), "<c/>", -2, ""},
      {"a value of blanks counts as empty", Portal(""),
       Portal(std::string(control) + core + gui + "<Tool signature=' \t '/><User wwid='42'/>"), -3, ""},
      {"no ControlChannel anywhere", Portal(""), Portal(std::string(core) + gui + toolAndUser), -4, ""},
      {"the text's refused ControlChannel replaces the file's accepted one",
       Portal(std::string(control) + "<AppServer type='DvCore'/><Server type='UI'/>"),
       Portal(std::string("<ControlChannel parentDir='ROOT' inDir='msg'/>") + core + gui + toolAndUser), -4, ""},
      {"ControlChannel refused by the transport", Portal(""),
       Portal(std::string("<ControlChannel parentDir='ROOT' inDir='msg' outDir='msg'/>") + core + gui + toolAndUser),
       -4, ""},
  };
  // Cases run in order on one scratch directory; Check resets the file and removes the sent
  // message each time.
  for (const ConfigurationCase& c : cases) Check(c);
}

TEST_F(ChannelConfigurationTest, InstallDirectoryIsPublished) {
  ChannelMessage end;
  // Unset first, so the check sees only what this Init publishes.
  platform::UnsetEnv("Channel_INSTALLDIR");
  // The blank and tab around the directory are trimmed before it is published, so the variable
  // equals Root().
  EXPECT_EQ(1, end.Init(testsupport::GuiConfiguration(Root()).c_str(), (" " + Root() + "\t").c_str()));
  EXPECT_EQ(Root(), platform::GetEnvOr("Channel_INSTALLDIR", "unset"));

  // Blanks leave the directory and the variable as they were.
  platform::UnsetEnv("Channel_INSTALLDIR");
  // On the same end, a blank directory keeps the one set by the first call, so dvapp.config is
  // still found and the variable is not set again.
  EXPECT_EQ(1, end.Init(testsupport::GuiConfiguration(Root()).c_str(), " \t "));
  EXPECT_EQ("unset", platform::GetEnvOr("Channel_INSTALLDIR", "unset"));
}

TEST_F(ChannelConfigurationTest, DefaultInstallDirectoryIsTheCurrentOne) {
  // Without an install directory the file is looked for in ".": none there.
  const std::string here = std::filesystem::current_path().string();
  // The msg folder holds no dvapp.config, so Init without an install directory gives -1 there.
  std::filesystem::current_path(scratch.Path() / "msg");
  ChannelMessage end;
  EXPECT_EQ(-1, end.Init(testsupport::GuiConfiguration(Root()).c_str()));
  std::filesystem::current_path(scratch.Path());
  // The scratch directory is the channel root and holds dvapp.config, so Init succeeds.
  EXPECT_EQ(1, end.Init(testsupport::GuiConfiguration(Root()).c_str()));
  // Restores the working directory so that later tests run where they started.
  std::filesystem::current_path(here);
}

// What reading the configuration writes to the global log: the path, the
// file as read, the values after each source and the transport's own, then
// the line of each failure.
TEST_F(ChannelConfigurationTest, LogShowsWhatEachSourceGave) {
  const std::string logPath = scratch / "config.log";
  // From here until Open is called with "", the records go to logPath.
  ASSERT_EQ(1, globalLog.Open(logPath.c_str(), 0, false));
  const std::string given = testsupport::GuiConfiguration(Root());
  const std::string file = Root() + "/dvapp.config";
  ChannelMessage end;
  EXPECT_EQ(1, end.Init(given.c_str(), Root().c_str()));
  // Each of the following calls fails at a later stage than the one before, so their failure
  // records follow in this order.
  EXPECT_EQ(-2, end.Init("<c/>"));
  EXPECT_EQ(-3, end.Init(Portal("<Tool signature=' '/>").c_str()));
  // A ControlChannel with only inDir passes the message layer but not the transport: -4.
  EXPECT_EQ(-4, end.Init(Portal("<Tool signature='T'/><ControlChannel inDir='msg'/>").c_str()));
  // Damaged last, so the final Init stops at the file with -1.
  testsupport::WriteFile(scratch / "dvapp.config", "<c><ChannelPortal>");
  EXPECT_EQ(-1, end.Init(given.c_str()));
  // An empty path ends writing to config.log before the records are read.
  globalLog.Open("", 0, false);

  // The records in the order the five calls write them: the file's values are all empty because
  // the plain file gives none, the transport line shows each directory with a slash added, and the
  // last six records are the failures of the four later calls.
  const std::vector<std::string> expected = {
      "\r\n### ChannelMessage::Init (Extended) \r\n\tparam = <x>:" + Root() + "\r\n",
      "\r\n### ChannelMessage::Init \r\n\tparam = " + given + "\r\n",
      "Configuration file path: " + file + "\r\n",
      "\r\nChannelMessage::Init: read config file = " + file + "\r\n" + testsupport::PlainConfigFile() + "\r\n",
      "\r\nChannelMessage::Init: Params from config file : \r\n\tAppSrv name:type:procid = ::\r\n\t"
      "Self name:type:geog:procid = :::\r\n\tTool signature = \r\n\tUser wwid = \r\n",
      "\r\n### NativeChannel::Init \r\n",
      "\r\nNativeChannel::Init: Params from config file : \r\n\tparent:in:out:archive:sourcetype:clienttypes dirs = " +
          Root() + "/:msg/:msg/:todelete/:UI/:fake\r\n",
      "\r\nChannelMessage::Init: Params after processing input : \r\n\tAppSrv name:type:procid = Core:DvCore:0\r\n\t"
      "Self name:type:geog:procid = DrovanquistGUI:UI:Global:0\r\n\tTool signature = DrovanquistGUI v1.0\r\n\t"
      "User wwid = 00000000\r\n",
      "\r\nChannelMessage::Init: Success\r\n",
      "\r\nChannelMessage::Init: Exception while attempting to read input\r\n",
      "\r\nChannelMessage::Init: Failed - Missing param\r\n",
      "\r\n### NativeChannel::Init \r\n",
      "\r\nNativeChannel::Init: Failed - missing params\r\n",
      "\r\nChannelMessage::Init: Failed - NativeChannel uninitialized\r\n",
      "\r\nChannnelMessage::Init: Exception while attempting to read config file : " + file + "\r\n",
  };
  EXPECT_TRUE(LogHoldsInOrder(logPath, expected));
}

// A configuration file that cannot be used leaves its reason in the log, just
// before the line that names the file: the parser's, with the line and column
// where a damaged file stops, or the element it lacks.
TEST_F(ChannelConfigurationTest, AConfigFileThatCannotBeUsedLogsWhy) {
  const std::string file = Root() + "/dvapp.config";
  const std::string given = testsupport::GuiConfiguration(Root());
  // Each damaged content paired with the reason text expected in the log for it.
  const struct {
    const char* content;
    const char* reason;
  } cases[] = {
      {"<c><ChannelPortal>", "input ended before all started tags were ended"},
      {"<c/>", "no ChannelPortal element"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string logPath = scratch / "config.log";
    // Removed so that only this case's records are searched.
    std::filesystem::remove(logPath);
    ASSERT_EQ(1, globalLog.Open(logPath.c_str(), 0, false));
    testsupport::WriteFile(scratch / "dvapp.config", c.content);
    ChannelMessage end;
    // Both kinds of damage give -1, the code for a configuration file that cannot be used.
    EXPECT_EQ(-1, end.Init(given.c_str(), Root().c_str()));
    globalLog.Open("", 0, false);
    const std::vector<std::string> records = LogRecords(logPath);
    const std::string failed =
        "\r\nChannnelMessage::Init: Exception while attempting to read config file : " + file + "\r\n";
    const auto at = std::find(records.begin(), records.end(), failed);
    ASSERT_NE(at, records.end()) << testsupport::ReadFile(logPath);
    // Makes sure the record before the failure line exists, which the at - 1 below relies on.
    ASSERT_NE(at, records.begin());
    const std::string prefix = "\r\nChannelMessage::Init: config file not usable: ";
    // rfind at 0 tests that the record starts with the prefix and reason; the parser's record goes
    // on with the line and column.
    EXPECT_EQ(0u, (at - 1)->rfind(prefix + c.reason, 0)) << *(at - 1);
  }
}

}  // namespace
