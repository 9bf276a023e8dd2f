// The engine's link to the user interface: the wizard's start from the medium
// or the current directory, the channel's engine end, and the wait for
// replies, against stand-in programs and a second channel end.
#include "engine/UIAdapter.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ChannelPortal.h"
#include "common/LogFile.h"
#include "common/UiMessageNames.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ThisProcess.h"
#include "tests/support/ChannelEnds.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ScratchFolder;
using testsupport::WriteFile;

// Sent before the wizard starts; the wizard-peer program answers it under the same name once
// running.
const char kInitializeUI[] = " <Request name=\"InitializeUI\" type=\"DvUiCommunication\"> </Request>";

// A medium (media/bin is the engine's folder), a channel directory and a
// current directory holding the channel's "dvapp.config".
class UIAdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // media/rovovoz is the folder searched on the medium; cwd, which the test changes into, is the
    // second place searched.
    for (const char* folder : {"media/bin", "media/rovovoz", "channel/msg", "cwd"}) fs::create_directories(scratch / folder);
    WriteFile(scratch / "cwd/dvapp.config", testsupport::PlainConfigFile());
    previousDirectory = fs::current_path();
    fs::current_path(scratch / "cwd");
    // Recorder scripts write to the file named by QUENMARK_PEER_RECORD. The engine-process
    // variable is cleared so that only startUI can hand it to the child.
    env.Set("CHANNEL_PATH", channelDirectory());
    env.Set("QUENMARK_PEER_RECORD", record());
    env.Unset("QUENMARK_PEER_EXIT_AFTER");
    env.Unset(uimsg::kEngineProcessVariable);
    globalLog.Open((scratch / "global.log").c_str(), 0, false);
  }
  void TearDown() override {
    // Moves the log off scratch/global.log before the scratch folder is removed. The current
    // directory is process-wide, so it must be restored for later tests.
    globalLog.Open((scratch / "gone/global.log").c_str(), 0, false);
    fs::current_path(previousDirectory);
  }

  // Ends in "/..\"; the logged paths append "rovovoz/..." directly after it, so the adapter uses
  // this text as given.
  std::string mediaDirectory() const { return (scratch / "media/bin") + "/..\\"; }
  std::string channelDirectory() const { return scratch / "channel/msg"; }
  std::string record() const { return scratch / "record.txt"; }
  std::string log() const { return ReadFile(scratch / "global.log"); }

  // A stand-in that writes where it was found, the engine's process id it
  // was handed and its arguments to the record file.
  void PlaceRecorder(const std::string& path, const std::string& label) {
    // The script writes a .tmp file and renames it. AwaitRecord waits only for the final name to
    // exist, so it never reads a partial record.
    WriteFile(path, "#!/bin/sh\n{ echo \"from=" + label + "\"; echo \"engine=$" +
                        uimsg::kEngineProcessVariable + "\"; for a in \"$@\"; do printf 'arg=%s\\n' \"$a\"; done; } > \"$QUENMARK_PEER_RECORD.tmp\" && mv "
                        "\"$QUENMARK_PEER_RECORD.tmp\" \"$QUENMARK_PEER_RECORD\"\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  void PlacePeer(const std::string& path) {
    // QUENMARK_BIN_DIR names the build folder that holds the wizard-peer program.
    fs::copy_file(std::string(QUENMARK_BIN_DIR) + "/wizard-peer", path, fs::copy_options::overwrite_existing);
    fs::permissions(path, fs::perms::owner_all);
  }
  // The record file once the started program has written it; "" after 10 s.
  std::string AwaitRecord() {
    // 1000 tries of 10 ms each make up the 10 s limit.
    for (int i = 0; i < 1000 && !fs::exists(record()); ++i) platform::SleepMilliseconds(10);
    return ReadFile(record());
  }

  ScratchFolder scratch;
  testsupport::ScopedEnvironment env;
  fs::path previousDirectory;
};

// One row of the start table: the program mode, where copies of the program exist, the silent and
// record options, and what startUI should return and pass on.
struct StartCase {
  const char* name;
  bool textUi;
  bool inMedia;
  bool inCurrentDirectory;
  bool silentMode;
  const char* silentFile;
  bool recordMode;
  const char* recordFile;
  int result;
  const char* from;                // "media", "cwd" or "" when nothing starts
  std::vector<std::string> arguments;  // "<root>" stands for the channel root
};

TEST_F(UIAdapterTest, StartsTheUserInterfaceFromTheMediumElseTheCurrentDirectory) {
  // Rows cover the search order (medium before current directory), missing programs, and text mode
  // adding --dvpath with the channel root. They also check that a file with blanks arrives as one
  // argument and that record mode appears as --duplicate. The record file is dropped when record
  // mode is off.
  const std::vector<StartCase> cases = {
      {"wizard on the medium", false, true, false, false, "", false, "", 0, "media", {}},
      {"wizard on the medium wins", false, true, true, false, "", false, "", 0, "media", {}},
      {"wizard in the current directory", false, false, true, false, "", false, "", 0, "cwd", {}},
      {"wizard missing", false, false, false, false, "", false, "", -1, "", {}},
      {"text mode", true, true, false, false, "", false, "", 0, "media", {"--dvpath", "<root>"}},
      {"text mode in the current directory", true, false, true, false, "", false, "", 0, "cwd",
       {"--dvpath", "<root>"}},
      {"text mode missing", true, false, false, false, "", false, "", -1, "", {}},
      {"files with blanks", false, true, false, true, "my silent.xml", true, "C:\\rec dir\\rec file.xml", 0, "media",
       {"--silent", "my silent.xml", "--duplicate", "C:\\rec dir\\rec file.xml"}},
      {"options without files", false, true, false, true, "", true, "", 0, "media", {"--silent", "--duplicate"}},
      {"text mode with silent file", true, true, false, true, "s.xml", false, "ignored.xml", 0, "media",
       {"--dvpath", "<root>", "--silent", "s.xml"}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = c.textUi ? "dvtui" : "brimlake";
    // Each row starts with empty program folders and no record, so nothing left from an earlier
    // row can satisfy it.
    fs::remove_all(scratch / "media/rovovoz");
    fs::create_directories(scratch / "media/rovovoz");
    fs::remove(scratch / "cwd/brimlake");
    fs::remove(scratch / "cwd/dvtui");
    fs::remove(record());
    if (c.inMedia) PlaceRecorder(scratch / ("media/rovovoz/" + program), "media");
    if (c.inCurrentDirectory) PlaceRecorder(scratch / ("cwd/" + program), "cwd");
    // The other mode's program is always there: the mode alone chooses.
    PlaceRecorder(scratch / ("media/rovovoz/" + std::string(c.textUi ? "brimlake" : "dvtui")), "wrong program");

    UIAdapter adapter;
    adapter.Init(c.textUi, mediaDirectory().c_str(), channelDirectory().c_str());
    testing::internal::CaptureStderr();
    // The last argument appears in no expected command line.
    const int result = adapter.startUI(c.silentMode, c.silentFile, c.recordMode, c.recordFile, "/opt/unused");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.result, result);
    // A failed start prints one line on stderr naming the bare program and leaves the process id
    // at 0. After 50 ms no recorder has written a record, so nothing started late.
    if (c.result != 0) {
      EXPECT_EQ("Install cannot continue: Unable to find file " + program +
                    ".  Please make sure you have all files required for the install to proceed.\n",
                errors);
      EXPECT_EQ(0, adapter.userInterfaceProcessId());
      platform::SleepMilliseconds(50);
      EXPECT_FALSE(fs::exists(record()));
      continue;
    }
    EXPECT_EQ("", errors);
    // The started program knows the engine by its process id, not by its own parent.
    std::string expected = std::string("from=") + c.from + "\nengine=" + std::to_string(platform::ProcessId()) + "\n";
    for (const std::string& argument : c.arguments)
      expected += "arg=" + (argument == "<root>" ? channelDirectory() + "/.." : argument) + "\n";
    EXPECT_EQ(expected, AwaitRecord());
  }
}

TEST_F(UIAdapterTest, StartLogsTheCommandLine) {
  PlaceRecorder(scratch / "media/rovovoz/dvtui", "media");
  UIAdapter adapter;
  adapter.Init(true, mediaDirectory().c_str(), channelDirectory().c_str());
  // Text mode with a silent file whose name contains a blank.
  ASSERT_EQ(0, adapter.startUI(true, "a b.xml", false, "", ""));
  AwaitRecord();
  // The logged command line shows "a b.xml" in quotes, while the program receives it as one
  // argument. --dvpath carries the channel root.
  EXPECT_NE(std::string::npos, log().find("UIAdapter::startUI -- UI Started Result: 0:" + mediaDirectory() +
                                           "rovovoz/dvtui --dvpath " + channelDirectory() +
                                           "/.. --silent \"a b.xml\"\r\n"))
      << log();
}

TEST_F(UIAdapterTest, MissingProgramIsLoggedForBothPlaces) {
  UIAdapter adapter;
  adapter.Init(false, mediaDirectory().c_str(), channelDirectory().c_str());
  // Captures message boxes instead of showing them; Shown() lists each box with its caption and
  // style.
  platform::ScopedMessageBoxAnswers answers;
  EXPECT_EQ(-1, adapter.startUI(false, "", false, "", ""));
  ASSERT_EQ(1u, answers.Shown().size());
  EXPECT_EQ("Install cannot continue", answers.Shown()[0].caption);
  EXPECT_EQ(platform::kMbOk | platform::kMbIconError, answers.Shown()[0].style);
  const std::string text = log();
  // Both places are checked and logged: first the full path on the medium, then the bare name,
  // resolved against the current directory.
  EXPECT_NE(std::string::npos, text.find("UIAdapter::checkFileExists() -             File does not exist " +
                                         mediaDirectory() + "rovovoz/brimlake"));
  EXPECT_NE(std::string::npos, text.find("UIAdapter::checkFileExists() -             File does not exist brimlake\r\n"));
}

// A program that is there but cannot be started is not a missing one: no box,
// and the one on the medium is not traded for the one in the current directory.
TEST_F(UIAdapterTest, ProgramFoundButNotStartableFailsWithoutABox) {
  const std::string onMedium = scratch / "media/rovovoz/brimlake";
  // The file exists but has no execute permission, while a working recorder waits in cwd.
  WriteFile(onMedium, "not a program\n");
  fs::permissions(onMedium, fs::perms::owner_read | fs::perms::owner_write);
  PlaceRecorder(scratch / "cwd/brimlake", "cwd");
  UIAdapter adapter;
  adapter.Init(false, mediaDirectory().c_str(), channelDirectory().c_str());
  platform::ScopedMessageBoxAnswers answers;
  EXPECT_EQ(-1, adapter.startUI(false, "", false, "", ""));
  EXPECT_TRUE(answers.Shown().empty());
  EXPECT_EQ(0, adapter.userInterfaceProcessId());
  // The failed launch is logged with result -1 and the medium path, the one found first.
  EXPECT_NE(std::string::npos,
            log().find("UIAdapter::startUI -- UI Started Result: -1:" + mediaDirectory() + "rovovoz/brimlake\r\n"))
      << log();
  platform::SleepMilliseconds(50);
  EXPECT_FALSE(fs::exists(record()));
}

TEST_F(UIAdapterTest, CheckFileExists) {
  UIAdapter adapter;
  EXPECT_EQ(0, adapter.checkFileExists((scratch / "cwd/dvapp.config").c_str()));
  // A relative name is resolved against the current directory, which SetUp made cwd.
  EXPECT_EQ(0, adapter.checkFileExists("dvapp.config"));
  EXPECT_EQ(0, adapter.checkFileExists((scratch / "media").c_str()));  // a folder counts
  // A backslash-separated path to the same folder also gives 0.
  EXPECT_EQ(0, adapter.checkFileExists((scratch / "media\\bin").c_str()));
  // An empty name gives -1, as a path that does not exist does.
  EXPECT_EQ(-1, adapter.checkFileExists(""));
  EXPECT_EQ(-1, adapter.checkFileExists((scratch / "none").c_str()));
}

TEST_F(UIAdapterTest, ChannelConfigurationIsTheEnginesEnd) {
  UIAdapter adapter;
  // Init returns 1 on success; the channel root is the parent of the channel directory.
  EXPECT_EQ(1, adapter.Init(false, mediaDirectory().c_str(), channelDirectory().c_str()));
  EXPECT_EQ(channelDirectory() + "/..", adapter.getChannelRoot().CStr());
  // The engine's configuration matches the core side built for that root.
  EXPECT_EQ(testsupport::CoreConfiguration(channelDirectory() + "/.."), adapter.channelConfiguration().CStr());
  // Without "dvapp.config" in the current directory the channel refuses.
  fs::remove(scratch / "cwd/dvapp.config");
  UIAdapter refused;
  EXPECT_EQ(-1, refused.Init(false, mediaDirectory().c_str(), channelDirectory().c_str()));
  EXPECT_NE(std::string::npos, log().find("UIAdapter::Init: Channel Init failed"));
}

// Replies planted by a wizard end in the same process.
class AwaitResultTest : public UIAdapterTest {
 protected:
  void SetUp() override {
    UIAdapterTest::SetUp();
    ASSERT_EQ(1, adapter.Init(false, mediaDirectory().c_str(), channelDirectory().c_str()));
    // The wizard end uses the GUI-side configuration for the same root, so what it sends reaches
    // the adapter.
    ASSERT_EQ(1, wizard.Init(testsupport::GuiConfiguration(channelDirectory() + "/..").c_str()));
  }
  void Reply(const std::string& payload) {
    // Wraps the payload in the envelope and sends it as a Request; the send must return 1 before
    // the test waits.
    ASSERT_EQ(1, wizard.SendToAppServer(testsupport::Body(payload).c_str(), "Request", false));
  }

  UIAdapter adapter;
  ChannelPortal wizard;
};

TEST_F(AwaitResultTest, ResponseCountsBeforeRequest) {
  Reply("<Request name=\"First\" type=\"DvUiCommunication\"/><Response name=\"Second\" type=\"DvUiCommunication\"/>");
  CountedString message, name;
  // A Response wins even when a Request comes first in the envelope. name takes the Response's
  // name, while message holds the whole envelope, Request included.
  EXPECT_EQ(1, adapter.AwaitResult(message, name));
  EXPECT_EQ(std::string("Second"), name.CStr());
  EXPECT_NE(std::string::npos, std::string(message.CStr()).find("<Drovanquist>"));  // the whole envelope
  EXPECT_NE(std::string::npos, std::string(message.CStr()).find("name=\"First\""));
}

TEST_F(AwaitResultTest, RequestIsTakenWhenNoResponse) {
  Reply("<Request name=\"ProductSelection\" type=\"DvUiCommunication\"><Product/></Request>");
  CountedString message, name;
  EXPECT_EQ(1, adapter.AwaitResult(message, name));
  EXPECT_EQ(std::string("ProductSelection"), name.CStr());
  EXPECT_NE(std::string::npos, log().find("No \"Response\" found.  Trying \"Request\". \r\n"));
}

TEST_F(AwaitResultTest, OtherTextsLeaveTheOutputsAlone) {
  struct OtherCase {
    const char* payload;
    bool sized;  // the size comes back (else -1)
    const char* logged;
  };
  // The type must be exactly DvUiCommunication. A lowercase type, a longer type, or a missing name
  // and type are rejected, though still logged with their fields and a result above 1. A body with
  // neither Request nor Response gives -1. None of these touch message or name.
  const OtherCase cases[] = {
      {"<Request name=\"Lower\" type=\"dvuicommunication\"/>", true, "= Lower:dvuicommunication:0::\r\n"},
      {"<Response name=\"Long\" type=\"DvUiCommunicationX\"/>", true, "= Long:DvUiCommunicationX:0::\r\n"},
      {"<Response/>", true, "= ::0::\r\n"},
      {"<Notice name=\"x\" type=\"DvUiCommunication\"/>", false, ""},
  };
  for (const OtherCase& c : cases) {
    SCOPED_TRACE(c.payload);
    Reply(c.payload);
    CountedString message("before"), name("before");
    const int result = adapter.AwaitResult(message, name);
    if (c.sized) {
      EXPECT_GT(result, 1);
      EXPECT_NE(std::string::npos,
                log().find(std::string("UIAdapter::AwaitResult: Message contents \r\n\tname:type:exitcode:failuretitle:"
                                       "comment ") +
                           c.logged));
    } else {
      EXPECT_EQ(-1, result);
    }
    EXPECT_EQ(std::string("before"), message.CStr());
    EXPECT_EQ(std::string("before"), name.CStr());
  }
}

TEST_F(AwaitResultTest, BufferGrowsToTheLargestMessage) {
  Reply("<Response name=\"Big\" type=\"DvUiCommunication\">" + std::string(10000, 'x') + "</Response>");
  CountedString message, name;
  // The receive buffer starts at 8192 bytes.
  EXPECT_EQ(8192, adapter.getReceiveBufferLength());
  EXPECT_EQ(1, adapter.AwaitResult(message, name));
  EXPECT_EQ(std::string("Big"), name.CStr());
  // The buffer grows to the message length plus one for the terminator, which is more than 10000
  // for the 10000-character payload.
  const int needed = message.length + 1;
  EXPECT_GT(needed, 10000);
  EXPECT_EQ(needed, adapter.getReceiveBufferLength());
  // The growth is logged with the old size and the new one.
  EXPECT_NE(std::string::npos, log().find("Drovanquist::AwaitResult: Message received butneeds more buffer\r\n\thave:"
                                          "needed - 8192:" + std::to_string(needed)));
  // A smaller message later is received into the same buffer.
  Reply("<Response name=\"Small\" type=\"DvUiCommunication\"/>");
  EXPECT_EQ(1, adapter.AwaitResult(message, name));
  // The buffer does not shrink; it keeps the largest size seen.
  EXPECT_EQ(needed, adapter.getReceiveBufferLength());
}

// The engine's end and a stand-in wizard in a process of its own.
class WizardPeerTest : public UIAdapterTest {
 protected:
  void Start(bool textUi) {
    PlacePeer(scratch / (std::string("media/rovovoz/") + (textUi ? "dvtui" : "brimlake")));
    ASSERT_EQ(1, adapter.Init(textUi, mediaDirectory().c_str(), channelDirectory().c_str()));
    // The request waits in the channel before the wizard exists, and the wizard reads it once
    // started.
    ASSERT_EQ(1, adapter.Send(kInitializeUI));
    ASSERT_EQ(0, adapter.startUI(false, "", false, "", ""));
    ASSERT_GT(adapter.userInterfaceProcessId(), 0);
  }
  void ExpectAnswer(const char* expected) {
    CountedString message, name;
    ASSERT_EQ(1, adapter.AwaitResult(message, name));
    EXPECT_EQ(std::string(expected), name.CStr());
    EXPECT_NE(std::string::npos, std::string(message.CStr()).find("<Response name=\"" + std::string(expected)));
  }
  // The wait ends (within seconds, not never) with the shut-down name.
  void ExpectWaitEnds() {
    CountedString message("left"), name;
    const auto begin = std::chrono::steady_clock::now();
    // kUserInterfaceEnded means the wizard process ended with nothing waiting. The name becomes
    // UIShutdownInput and the message is emptied from "left".
    EXPECT_EQ(UIAdapter::kUserInterfaceEnded, adapter.AwaitResult(message, name));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
    EXPECT_EQ(std::string("UIShutdownInput"), name.CStr());
    EXPECT_EQ(0, message.length);
    EXPECT_NE(std::string::npos, log().find("and no message is waiting: taken as UIShutdownInput"));
  }

  UIAdapter adapter;
};

TEST_F(WizardPeerTest, InitializeUIIsAnsweredAndAKilledWizardEndsTheWait) {
  Start(false);
  ExpectAnswer("InitializeUI");
  // The peer records each request name it receives as a got= line; only InitializeUI has arrived
  // so far.
  EXPECT_EQ("got=InitializeUI\n", ReadFile(record()));
  ASSERT_TRUE(platform::TerminateProcessById(adapter.userInterfaceProcessId()));
  ExpectWaitEnds();
}

TEST_F(WizardPeerTest, TextModeProgramAnswersUnderItsOwnName) {
  Start(true);
  ExpectAnswer("InitializeUI");
  // In text mode the peer also receives --dvpath and the channel root, before its first request.
  EXPECT_EQ("arg=--dvpath\narg=" + channelDirectory() + "/..\ngot=InitializeUI\n", ReadFile(record()));
  ASSERT_TRUE(platform::TerminateProcessById(adapter.userInterfaceProcessId()));
  ExpectWaitEnds();
}

// A wizard that ends at once without a word: the log tells its exit status,
// so that a crash can be told apart from a user's cancel.
TEST_F(WizardPeerTest, WizardThatEndsWithoutAnswerIsLoggedWithItsExitStatus) {
  const std::string program = scratch / "media/rovovoz/brimlake";
  // A script that exits with status 7 without ever using the channel.
  WriteFile(program, "#!/bin/sh\nexit 7\n");
  fs::permissions(program, fs::perms::owner_all);
  ASSERT_EQ(1, adapter.Init(false, mediaDirectory().c_str(), channelDirectory().c_str()));
  ASSERT_EQ(0, adapter.startUI(false, "", false, "", ""));
  ExpectWaitEnds();
  // The log names the child's exit status, 7 here.
  EXPECT_NE(std::string::npos, log().find("has ended with exit code 7 and no message is waiting")) << log();
}

// A wizard that answers and ends at once: its last answer still arrives
// before the wait reports the end.
TEST_F(WizardPeerTest, LastAnswerOfAnEndedWizardIsDeliveredFirst) {
  // Read by the peer; with 2 it ends after answering InitializeUI and ProductDisplay.
  env.Set("QUENMARK_PEER_EXIT_AFTER", "2");
  Start(false);
  ExpectAnswer("InitializeUI");
  ASSERT_EQ(1, adapter.Send(" <Request name=\"ProductDisplay\" type=\"DvUiCommunication\"> </Request>"));
  // Let the wizard answer and end before the engine looks (its end is seen
  // without collecting it, which is the adapter's to do).
  siginfo_t ended{};
  // 3000 tries of 10 ms each make up the 30 s limit named in the message below.
  for (int i = 0; i < 3000; ++i) {
    // Reset on each try: with WNOHANG, si_pid stays 0 when the child has not ended, which
    // separates "not yet" from "ended".
    ended.si_pid = 0;
    // WNOWAIT leaves the child unreaped, so the adapter can still collect its exit status.
    if (::waitid(P_PID, static_cast<id_t>(adapter.userInterfaceProcessId()), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        ended.si_pid != 0)
      break;
    platform::SleepMilliseconds(10);
  }
  ASSERT_NE(0, ended.si_pid) << "the wizard did not end within 30 s";
  // ProductDisplay is read first even though the wizard has already ended; only after it does the
  // wait report the end.
  ExpectAnswer("ProductDisplay");
  ExpectWaitEnds();
}

}  // namespace
