/*
 * Checks how CMessageMap picks screen text from the last request and the screen to show, in GUI
 * mode and in text mode, both bare and wrapped in a Message element. It also checks that
 * CErrorMessages builds full request XML only for the launch error and code -1008, and leaves the
 * output empty for other codes. Each class logs construction, the call and destruction to
 * globalLog, in order. Every case sets the mode and product name on a fresh map before calling
 * GetMessageGUI.
 */
#include "engine/CMessageMap.h"

#include <gtest/gtest.h>

#include <string>

#include "common/LogFile.h"
#include "engine/CErrorMessages.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The GUI-mode texts keep their CR LF breaks and the two blanks before one of them, because
// results are compared byte for byte.
const char* const kWelcome =
    "Thank you for your interest in Quenmark:  \r\n Please click the Next button to start the installation.";
const char* const kComplete =
    "Installation is complete: \r\nThank you for using Quenmark, tools for improving application performance.";
const char* const kFirstTool = "Tool Selection: \r\nPlease click the Install button for the tool you wish to install.";
const char* const kNextTool = "Tool Selection: \r\nPress Next when you are finished.";

// One row per call: the mode, the product name, the last request, the screen to show, and the text
// expected between the Message tags.
struct ScreenCase {
  bool textMode;
  const char* product;
  const char* last;
  const char* screen;
  std::string text;
};

TEST(CMessageMapTest, ScreenTextTableInBothModes) {
  // The table shows the matching rules: "launcherrorok" and "toolselection" give empty text, so
  // the last request is matched with case. The unknown screen "LaunchError" also gives empty text.
  // In text mode the product name runs straight into "Installation", as in "Welcome to Tools
  // 9Installation\r\n".
  const ScreenCase cases[] = {
      {false, "", "InitializeUI", "ProductDisplay", kWelcome},
      {false, "Tools 9", "LaunchErrorOk", "ProductDisplay", kWelcome},
      {false, "", "ProductSelection", "ProductDisplay", kComplete},
      {false, "", "ToolSelectionDone", "ProductDisplay", kComplete},
      {false, "", "", "ProductDisplay", kComplete},
      {false, "", "ToolSelection", "ProductDisplay", ""},
      {false, "", "launcherrorok", "ProductDisplay", ""},
      {false, "", "ProductSelection", "ToolDisplay", kFirstTool},
      {false, "", "LaunchErrorOk", "ToolDisplay", kFirstTool},
      {false, "", "ToolSaveErrorOk", "ToolDisplay", kFirstTool},
      {false, "", "ToolSelection", "ToolDisplay", kNextTool},
      {false, "", "InitializeUI", "ToolDisplay", ""},
      {false, "", "InitializeUI", "LaunchError", ""},
      {true, "", "InitializeUI", "ProductDisplay", "Welcome to Installation\r\n"},
      {true, "Tools 9", "LaunchErrorOk", "ProductDisplay", "Welcome to Tools 9Installation\r\n"},
      {true, "", "ToolSelectionDone", "ProductDisplay", std::string(kComplete) + "\r\n"},
      {true, "", "ProductSelection", "ToolDisplay", "Tool Selection Menu\r\n"},
      {true, "", "ToolSelection", "ToolDisplay", "\"Installation Complete\"\r\n"},
      {true, "", "toolselection", "ToolDisplay", ""},
  };
  for (const ScreenCase& c : cases) {
    CMessageMap map;
    EXPECT_EQ(1, map.setUiMode(c.textMode));
    EXPECT_EQ(1, map.setProductName(c.product));
    // Starting from "previous" shows that each call replaces the output rather than appending to
    // it.
    CountedString out = "previous";
    EXPECT_EQ(1, map.GetMessageGUI(c.last, c.screen, out, true));
    EXPECT_EQ("<Message>" + c.text + "</Message>", std::string(out.CStr()))
        << c.textMode << " " << c.last << " " << c.screen;
    EXPECT_EQ(1, map.GetMessageGUI(c.last, c.screen, out, false));
    EXPECT_EQ(c.text, std::string(out.CStr())) << c.textMode << " " << c.last << " " << c.screen;
  }
}

TEST(CMessageMapTest, ProductNameIsEscapedInsideTheMessageElement) {
  CMessageMap map;
  map.setUiMode(true);
  map.setProductName("A&B <x>");
  CountedString out;
  map.GetMessageGUI("InitializeUI", "ProductDisplay", out, true);
  // Markup in the product name is escaped only in the wrapped form; the bare form on the next call
  // keeps "A&B <x>" as it stands.
  EXPECT_STREQ("<Message>Welcome to A&amp;B &lt;x&gt;Installation\r\n</Message>", out.CStr());
  map.GetMessageGUI("InitializeUI", "ProductDisplay", out, false);
  EXPECT_STREQ("Welcome to A&B <x>Installation\r\n", out.CStr());
}

TEST(CErrorMessagesTest, BuildsTheTwoErrorRequestsAndNothingElse) {
  CErrorMessages errors;
  CountedString out = "stale";
  EXPECT_EQ(1, errors.getErrorMessage(CErrorMessages::kLaunchError, "", out));
  EXPECT_STREQ(
      "\n<Request name=\"LaunchError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n"
      "<Message>Install has exited </Message>\n<Error>You may install at a later time.</Error>\n"
      "</ErrorInformation>\n</Request>",
      out.CStr());
  // Code -1008 puts the path, in double quotes, inside the Error text, which has its own CR LF
  // breaks.
  EXPECT_EQ(1, errors.getErrorMessage(-1008, "D:\\x", out));
  EXPECT_STREQ(
      "\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n"
      "<Message>Failed to write file</Message>\n<Error>Setup was unable to write the file to location \r\n"
      "\"D:\\x\". \r\nPlease check that the path exists and you have adequate permission \r\nto perform the "
      "operation.</Error>\n</ErrorInformation>\n</Request>",
      out.CStr());
  // Every other code still returns 1 but leaves the output at length 0, so callers must check the
  // length rather than the result.
  for (int code : {0, 1, -1, -1003, -1007}) {
    out = "stale";
    EXPECT_EQ(1, errors.getErrorMessage(code, "D:\\x", out)) << code;
    EXPECT_EQ(0, out.length) << code;
  }
}

TEST(CMessageMapTest, LogsParametersAndTheGeneratedMessage) {
  testsupport::ScratchFolder scratch;
  ASSERT_EQ(1, globalLog.Open((scratch / "dvcore.log").c_str(), 1000, true));
  {
    CMessageMap map;
    map.setProductName("Tools 9");
    // "old" appears in the logged parameters: last request, screen, the output's prior content and
    // the product name, joined by colons.
    CountedString out = "old";
    map.GetMessageGUI("ToolSelection", "ToolDisplay", out, true);
    CErrorMessages errors;
    errors.getErrorMessage(-1008, "D:\\x", out);
  }
  std::string log = testsupport::ReadFile(scratch / "dvcore.log");
  const char* const lines[] = {
      "\r\nCMessageMap - constructed",
      "CMessageMap::GetMessageGUI() - Parameters: ToolSelection:ToolDisplay:old:Tools 9",
      "CMessageMap::GetMessageGUI() - Generated message: <Message>Tool Selection: \r\nPress Next when you are "
      "finished.</Message>",
      "\r\nCErrorMessages - constructed",
      "CErrorMessages.getErrorMessage--1008:D:\\x",
      "\r\nCErrorMessages::generateToolSaveErrorMessage()",
      "\r\nCErrorMessages - destructed",
      "\r\nCMessageMap - destructed",
  };
  // at moves to the start of each match, so the lines must appear in this order. Within the block,
  // errors is destroyed before map because it was declared after it.
  std::size_t at = 0;
  for (const char* line : lines) {
    std::size_t found = log.find(line, at);
    ASSERT_NE(std::string::npos, found) << line << "\n" << log;
    at = found;
  }
}

}  // namespace
