// The engine program's interactive road up to the user interface's first
// reply, on a medium of its own: the engine's copy in media/bin, the
// stand-in user interface in media/rovovoz, a stale message folder in the
// test's TEMP and a machine-state root of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Registry.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::ProgramRun;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

class InteractiveRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"media/bin", "media/rovovoz", "install/WorkArea", "machine", "temp", "logbase"})
      fs::create_directories(scratch / folder);
    Copy(std::string(QUENMARK_BIN_DIR) + "/pranzel", scratch / "media/bin/pranzel");
    WriteFile(scratch / "media/dvapp.config", testsupport::PlainConfigFile());
    WriteFile(scratch / "media/mediaconfig.xml",
              "<MediaConfiguration><MediaMessage>Welcome</MediaMessage></MediaConfiguration>");
    // A message of an earlier run, addressed to the wizard.
    fs::create_directories(messages());
    WriteFile(messages() + "/200803111402591,0,Core,0,DrovanquistGUI",
              "<Drovanquist><ChannelMessage><Request name=\"Stale\" type=\"DvUiCommunication\"/></ChannelMessage>"
              "</Drovanquist>");
    run.program = scratch / "media/bin/pranzel";
    run.workingFolder = scratch / "media";
    run.environment["CHANNEL_INSTALLDIR"] = scratch / "install";
    run.environment["QUENMARK_MACHINE_ROOT"] = scratch / "machine";
    run.environment["QUENMARK_LOG_BASE"] = scratch / "logbase";
    run.environment["TEMP"] = scratch / "temp";
    run.environment["QUENMARK_PEER_RECORD"] = record();
    run.unsetEnvironment = {"CHANNEL_PATH", "QUENMARK_PEER_EXIT_AFTER"};
  }

  static void Copy(const std::string& from, const std::string& to) {
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::permissions(to, fs::perms::owner_all);
  }
  void PlacePeer(const char* name) { Copy(std::string(QUENMARK_BIN_DIR) + "/wizard-peer", scratch / ("media/rovovoz/" + std::string(name))); }

  std::string messages() const { return scratch / "temp/vexla/dv/channel/msg"; }
  std::string record() const { return scratch / "record.txt"; }
  std::string log() const { return ReadFile(scratch / "install/WorkArea/dvcore.log"); }
  std::string registryValue() {
    testsupport::ScopedEnvironment env;
    env.Set("QUENMARK_MACHINE_ROOT", scratch / "machine");
    platform::RegistryKey key;
    std::string value;
    if (key.Open(platform::RegistryHive::LocalMachine, "SOFTWARE\\Vexla Corporation\\Channel") != 0) return "";
    key.GetString("ChannelPath", &value);
    return value;
  }

  ScratchFolder scratch;
  ProgramRun run;
};

TEST_F(InteractiveRunTest, WizardAnswersInitializeUIOnAFreshChannel) {
  PlacePeer("brimlake");
  run.environment["QUENMARK_PEER_EXIT_AFTER"] = "1";
  run.arguments = {"--launch", "-d", "rec file.xml"};
  const ProgramResult result = run.Run();
  EXPECT_EQ(0, result.exitStatus);  // the wizard ended after its first reply
  // The wizard found the channel through CHANNEL_PATH, got its files as one
  // argument each, and never saw the stale message.
  EXPECT_EQ("arg=--duplicate\narg=rec file.xml\ngot=InitializeUI\n",
            ReadFile(record()));
  EXPECT_EQ(messages(), registryValue());
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::work() - UIShutdownInput\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::main() - Shuttingdown : 0\r\n")) << text;
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore.readMediaconfigFile(): \n<MediaConfiguration>")) << text;
  EXPECT_NE(std::string::npos,
            text.find("UIAdapter::startUI -- UI Started Result: 0:" + (scratch / "media/bin/") +
                      "..\\rovovoz/brimlake --duplicate \"rec file.xml\"\r\n"))
      << text;
}

TEST_F(InteractiveRunTest, TextModeProgramGetsTheChannelRoot) {
  PlacePeer("dvtui");
  run.environment["QUENMARK_PEER_EXIT_AFTER"] = "1";
  run.arguments = {"-t", "--silent", "my silent.xml", "--launch"};
  EXPECT_EQ(0, run.Run().exitStatus);
  EXPECT_EQ("arg=--dvpath\narg=" + messages() + "/..\narg=--silent\narg=my silent.xml\ngot=InitializeUI\n",
            ReadFile(record()));
}

// A user interface that ends without a word: the engine does not wait for
// ever, it ends as on the wizard's shut-down message. A user interface that
// failed (an exit code other than 0, or a signal, as a wizard without a
// display) ends the run as one that cannot be started (-1), not as success.
TEST_F(InteractiveRunTest, WizardThatEndsSilentlyEndsTheRun) {
  struct Case {
    const char* script;
    const char* exitCode;  // as the log names it
    int status;            // the engine's
    bool loaderNote;       // the code is the loader's (a library missing): the log says so
  };
  for (const Case& c : {Case{"exit 0", "0", 0, false}, Case{"exit 3", "3", 255, false},
                        Case{"kill -ABRT $$", "134", 255, false}, Case{"exit 127", "127", 255, true}}) {
    SCOPED_TRACE(c.script);
    WriteFile(scratch / "media/rovovoz/brimlake", std::string("#!/bin/sh\n") + c.script + "\n");
    fs::permissions(scratch / "media/rovovoz/brimlake", fs::perms::owner_all);
    fs::remove(scratch / "install/WorkArea/dvcore.log");
    run.arguments = {"--launch"};
    EXPECT_EQ(c.status, run.Run().exitStatus);
    const std::string text = log();
    EXPECT_NE(std::string::npos, text.find(std::string("has ended with exit code ") + c.exitCode +
                                           " and no message is waiting: taken as UIShutdownInput"))
        << text;
    EXPECT_NE(std::string::npos, text.find("DrovanquistCore::work() - UIShutdownInput\r\n")) << text;
    EXPECT_EQ(c.status != 0, text.find("DrovanquistCore::work() - The user interface failed (exit code " +
                                       std::string(c.exitCode) + ")") != std::string::npos)
        << text;
    EXPECT_EQ(c.loaderNote, text.find("UIAdapter::AwaitResult: exit code 127: the system could not load the "
                                      "program or a shared library it needs") != std::string::npos)
        << text;
  }
}

TEST_F(InteractiveRunTest, MissingWizardEndsWithTheStartResultAndTheBox) {
  run.arguments = {"--launch"};
  EXPECT_EQ(255, run.Run().exitStatus);  // -1
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("MessageBox - caption: Install cannot continue - text: Unable to find file "
                                         "brimlake.  Please make sure you have all files required for the install "
                                         "to proceed. - answer: 1"))
      << text;
  // The channel was still made anew before the start failed: only the first
  // request waits in it.
  EXPECT_FALSE(fs::exists(messages() + "/200803111402591,0,Core,0,DrovanquistGUI"));
  int waiting = 0;
  for (const auto& entry : fs::directory_iterator(messages())) waiting += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(1, waiting);
}

// Without its end of the channel the engine cannot send the first request: a
// wizard started then would wait for ever, so none is started and the run
// ends with its own code.
TEST_F(InteractiveRunTest, FirstRequestThatCannotBeSentStartsNoWizard) {
  PlacePeer("brimlake");
  fs::remove(scratch / "media/dvapp.config");
  run.arguments = {"--launch"};
  const testsupport::ProgramResult result = run.Run();
  EXPECT_EQ(256 - 2, result.exitStatus);
  EXPECT_FALSE(fs::exists(record()));
  // No screen comes up: the console and the log say why.
  EXPECT_NE(std::string::npos, result.output.find("Setup cannot start: its message channel cannot be opened; the "
                                                  "medium's channel configuration \"dvapp.config\" may be missing "
                                                  "or damaged.\n"))
      << result.output;
  const std::string text = log();
  EXPECT_NE(std::string::npos, text.find("ChannelMessage::Init: Config file cannot be read : .//dvapp.config")) << text;
  EXPECT_NE(std::string::npos,
            text.find("DrovanquistCore::work() - Request could not be sent to the user interface: InitializeUI"))
      << text;
  EXPECT_NE(std::string::npos, text.find("DrovanquistCore::main() - Shuttingdown : -2\r\n"));
}

TEST_F(InteractiveRunTest, ChannelDirectoryThatCannotBeMadeStopsTheRun) {
  PlacePeer("brimlake");
  fs::remove_all(scratch / "temp/vexla");
  WriteFile(scratch / "temp/vexla", "a file where the folder belongs");
  run.arguments = {"--launch"};
  const testsupport::ProgramResult result = run.Run();
  EXPECT_EQ(256 - 21, result.exitStatus);
  // The console says why, also where no log can be written.
  EXPECT_NE(std::string::npos, result.output.find("Setup cannot start: its channel folder below the temporary folder \"" +
                                                  scratch / "temp" + "\" cannot be made or is not this "
                                                  "user's own (-21).\n"))
      << result.output;
  EXPECT_FALSE(fs::exists(record()));  // no wizard was started
  EXPECT_NE(std::string::npos, log().find("DrovanquistCore::main() - Shuttingdown : -21\r\n"));
}

}  // namespace
