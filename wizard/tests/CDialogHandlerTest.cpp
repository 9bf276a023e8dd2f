// The request dispatcher driven by the requests the engine sends for the
// sample medium, the screens answered by the scripted driver: the exact reply
// texts, the shutdown notices that reach the engine, and the tool loop.
#include "wizard/CDialogHandler.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "common/UiReplyText.h"
#include "platform/ShellOpen.h"
#include "platform/ThisProcess.h"
#include "wizard/CToolEntry.h"
#include "wizard/CWizardData.h"
#include "wizard/tests/ToolEcho.h"
#include "wizard/tests/WizardFixture.h"

namespace {

using wizardtest::Contains;
using wizardtest::ToolEcho;

const std::string kWrapBegin = "<Drovanquist><ChannelMessage>";
const std::string kWrapEnd = "</ChannelMessage></Drovanquist>";

// The frame is joined to the body with no separator, so every line break a request or reply
// carries lies inside the body and must match the handler's output exactly.
std::string Wrapped(const std::string& body) { return kWrapBegin + body + kWrapEnd; }

// A ProductDisplay as the engine writes it: products, then the event part.
std::string ProductDisplay(const std::string& products, const std::string& eventPart = "") {
  // The body uses CRLF line ends, as the engine writes it. The Message holds a title before the
  // colon and a subtitle after the line feed, which the first test checks come out as "Welcome to
  // Quenmark" and "Please choose a product.". The eventPart goes after the products inside
  // ProductConfiguration and is empty by default, so the request carries no event.
  return Wrapped("\r\n<Request name=\"ProductDisplay\" type=\"DvUiCommunication\">\r\n<ProductConfiguration>\r\n"
                 "<Message>Welcome to Quenmark: \nPlease choose a product.</Message>\r\n" +
                 products + "\r\n" + eventPart + "\r\n</ProductConfiguration>\r\n</Request>");
}

// Compact input form of one product with an InstalledInfo block; kDesignerEcho below is what the
// handler writes back for it.
const std::string kDesigner =
    "<Product>\n<CodeName>QMDESIGNER</CodeName>\n<Version>1.5.2</Version>\n<DisplayName>Quenmark Designer</DisplayName>"
    "\n<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>"
    "<InstalledInfo><Version>1.5.2</Version><SupportType></SupportType><SupportStatus></SupportStatus>"
    "</InstalledInfo></Product>";
// In the echo every child, including those nested in InstalledInfo, starts on a line of its own
// after a bare "\n". The welcome test compares the whole reply to this text, so any change to the
// echo's layout fails it.
const std::string kDesignerEcho =
    "\n<Product>\n<CodeName>QMDESIGNER</CodeName>\n<Version>1.5.2</Version>\n<DisplayName>Quenmark Designer"
    "</DisplayName>\n<Installer>Msiexec /qn /i ..\\products\\designer.msi</Installer>\n<InstalledInfo>\n<Version>1.5.2"
    "</Version>\n<SupportType></SupportType>\n<SupportStatus></SupportStatus>\n</InstalledInfo>\n</Product>";
// A product with neither Installer nor InstalledInfo, listed first when the tests offer two
// products.
const std::string kStudio =
    "<Product>\n<CodeName>QMSTUDIO</CodeName>\n<Version>4.2.0</Version>\n<DisplayName>Quenmark Studio</DisplayName>"
    "</Product>";

std::string Tool(const std::string& code, const std::string& name, const std::string& extra) {
  // The extra text, such as an Installer or ToolType element with its own leading CRLF, is placed
  // after DisplayName inside a Tool of type Install.
  return "\r\n<Tool type=\"Install\">\r\n<CodeName>" + code + "</CodeName>\r\n<DisplayName>" + name +
         "</DisplayName>" + extra + "\r\n</Tool>";
}

// A ToolDisplay as the engine writes it for the sample medium's first product.
std::string ToolDisplay(const std::string& tools) {
  // Every tool is placed inside the one Product block, after that product's own CodeName, Version
  // and DisplayName.
  return Wrapped("\r\n<Request name=\"ToolDisplay\" type=\"DvUiCommunication\">\r\n<ToolConfiguration>\r\n"
                 "<Message>Tool Selection: \r\nPress Next when you are finished.</Message><Product>\r\n<CodeName>"
                 "QMSTUDIO</CodeName>\r\n<Version>4.2.0</Version>\r\n<DisplayName>Quenmark Studio</DisplayName>" +
                 tools + "</Product>\r\n</ToolConfiguration>\r\n</Request>");
}

const std::string kAnalyzer = Tool("QMANALYZER", "Quenmark Analyzer", "\r\n<Installer>Msiexec /qn /i a.msi</Installer>");
// The File ToolType makes this the tool that opens a save dialog before it is sent.
const std::string kSamples =
    Tool("QMSAMPLES", "Quenmark Samples", "\r\n<ToolType>File</ToolType>\r\n<Installer>tools\\QuenmarkSamples.txt</Installer>");
const std::string kProfiler = Tool("QMPROFILER", "Quenmark Profiler", "\r\n<Installer>Msiexec /i p.msi</Installer>");

// The product's own elements as the handler writes them back: LF line ends, where the request had
// CRLF.
const std::string kProductOwnElements =
    "\n<CodeName>QMSTUDIO</CodeName>\n<Version>4.2.0</Version>\n<DisplayName>Quenmark Studio</DisplayName>";

std::string ToolSelection(const std::string& savePart, const std::string& toolEcho) {
  // The expected reply for one chosen tool. savePart is empty, or a ToolSavePath line that
  // precedes the Product block.
  return Wrapped("\n<Request name=\"ToolSelection\" type=\"DvUiCommunication\">\n<ToolConfiguration>\n" + savePart +
                 "<Product>\n" + kProductOwnElements + "\n" + toolEcho +
                 "\n</Product>\n</ToolConfiguration>\n</Request>\n");
}

// The Message ends with a space. The tests check that the reply keeps it while the screen title
// drops it.
const std::string kLaunchError = Wrapped(
    "\n<Request name=\"LaunchError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n<Message>Install has exited "
    "</Message>\n<Error>You may install at a later time.</Error>\n</ErrorInformation>\n</Request>");

class CDialogHandlerTest : public wizardtest::WizardFixture {
 protected:
  void SetUp() override {
    // The base SetUp runs first because ChannelRoot and WorkFolder come from it. The media path
    // ends in a slash, and MediaPath returns it unchanged; file names from requests are appended
    // to it directly, as in "WorkFolder()/..\outside.txt".
    WizardFixture::SetUp();
    handler.Init(ChannelRoot().c_str(), (WorkFolder() + "/").c_str());
  }
  // The wizard told the engine that it is closing.
  bool EngineToldOfShutdown() { return Contains(ReceiveAtEngine(), "name=\"UIShutdownInput\""); }

  // Declared before handler, which keeps a pointer to it; members are built in declaration order,
  // so data exists when handler is constructed.
  CWizardData data;
  CDialogHandler handler{&data};
  // Both start as "stale", so a later length of 0 proves that the handler cleared them rather than
  // leaving them untouched.
  CountedString reply = "stale";
  CountedString name = "stale";
};

TEST_F(CDialogHandlerTest, WelcomeNextSendsTheProductEchoAndKeepsTheName) {
  // The scripted driver answers the next screen shown with Next.
  Drive("screen 103 next");
  // A result of 1 means the reply is to be sent and name holds the request name for it.
  EXPECT_EQ(1, handler.ProductDisplay(ProductDisplay(kDesigner).c_str(), reply, name));
  EXPECT_STREQ("ProductSelection", name.CStr());
  EXPECT_EQ(Wrapped("\n<Request name=\"ProductSelection\" type=\"DvUiCommunication\">\n<ProductConfiguration>" +
                    kDesignerEcho + "</ProductConfiguration>\n</Request>\n"),
            reply.CStr());
  EXPECT_STREQ("Quenmark Designer", data.GetProductName().CStr());
  // One product: the caption shows its name already on the welcome screen.
  ASSERT_EQ(1u, Record().size());
  // The record line lists the screen's caption and its Next button as enabled flag, then label.
  EXPECT_TRUE(Contains(Record()[0], "screen 103 caption=Quenmark Designer next=1:&Next >")) << Record()[0];
  EXPECT_EQ("Welcome to Quenmark", std::string(data.GetScreenTitle().CStr()));
  EXPECT_EQ("Please choose a product.", std::string(data.GetScreenSubtitle().CStr()));
}

// The wizard runs in the medium's root: the product's description and
// documents come from there, and a document above it is not opened.
TEST_F(CDialogHandlerTest, ProductFilesAreTakenFromTheWorkingDirectoryAndNotAboveIt) {
  // A document inside the medium, a readme at its root, and a file one level above it.
  std::filesystem::create_directories(scratch.Path() / "work/docs");
  testsupport::WriteFile(scratch / "work/docs/studio.txt", "Studio of the medium.\r\nSecond line.");
  testsupport::WriteFile(scratch / "work/readme.txt", "Read me.");
  testsupport::WriteFile(scratch / "outside.txt", "Beside the medium.");
  EXPECT_EQ(WorkFolder() + "/", std::string(handler.MediaPath().CStr()));
  const std::string product =
      "<Product>\n<CodeName>QMSTUDIO</CodeName>\n<DisplayName>Quenmark Studio</DisplayName>"
      "\n<DetailDescription>docs\\studio.txt</DetailDescription>\n<ReleaseNotes>..\\outside.txt</ReleaseNotes>"
      "</Product>";

  platform::ScopedShellOpenRecorder shell;
  // The same screen first gets two clicks, then Next. The handler's Readme button opens its
  // default file, readme.txt.
  Drive("screen 103 click 1018; click 1019; next");  // Release Notes, then Readme (its default file)
  EXPECT_EQ(1, handler.ProductDisplay(ProductDisplay(product).c_str(), reply, name));

  ASSERT_EQ(2u, Record().size());
  // The CRLF from studio.txt appears as an escaped "\n" in the record line.
  EXPECT_TRUE(Contains(Record()[0], " description=Studio of the medium.\\nSecond line.")) << Record()[0];
  // The ReleaseNotes path leads above the medium, so a box reports failure, naming the joined path
  // as it was built, without resolving it.
  EXPECT_EQ("box caption= text=Failed to start shell for " + WorkFolder() + "/..\\outside.txt. flags=0x0 answer=1",
            Record()[1]);
  // Only the readme was handed to the shell, by its canonical path; the refused document never
  // reached it.
  ASSERT_EQ(1u, shell.Opened().size());
  EXPECT_EQ(std::filesystem::canonical(scratch.Path() / "work/readme.txt").string(), shell.Opened()[0]);
  EXPECT_TRUE(Contains(LogText(), "nor a file of the medium: " + WorkFolder() + "/..\\outside.txt\r\n")) << LogText();
}

TEST_F(CDialogHandlerTest, TwoProductsShowAndSendTheFirstWithoutCaption) {
  Drive("screen 103 next");
  // Two products are read, but only the first one is echoed in the reply.
  EXPECT_EQ(1, handler.ProductDisplay(ProductDisplay(kStudio + kDesigner).c_str(), reply, name));
  EXPECT_EQ(2, handler.ProductCount());
  EXPECT_TRUE(Contains(reply.CStr(), "<CodeName>QMSTUDIO</CodeName>"));
  EXPECT_FALSE(Contains(reply.CStr(), "QMDESIGNER"));
  // With more than one product the caption is "Trelliswing" instead of a product name.
  EXPECT_TRUE(Contains(Record()[0], "caption=Trelliswing ")) << Record()[0];
  EXPECT_STREQ("Quenmark Studio", data.GetProductName().CStr());  // known after Next
}

TEST_F(CDialogHandlerTest, ValuesAreEscapedInTheEcho) {
  Drive("screen 103 next");
  // Entities in the input: the name is stored decoded, but the echo writes them escaped again.
  const std::string product =
      "<Product>\n<CodeName>R&amp;D</CodeName>\n<DisplayName>A &lt;b&gt; tool</DisplayName></Product>";
  EXPECT_EQ(1, handler.ProductDisplay(ProductDisplay(product).c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "\n<CodeName>R&amp;D</CodeName>\n<DisplayName>A &lt;b&gt; tool</DisplayName>"))
      << reply.CStr();
  EXPECT_STREQ("A <b> tool", data.GetProductName().CStr());
}

TEST_F(CDialogHandlerTest, FinishEventInAnyCaseEndsTheWizardAndTellsTheEngine) {
  // Both spellings are tried, so the event name is matched without regard to case.
  for (const char* event : {"<Event>Finish</Event>", "<Event>finish</Event>"}) {
    Drive("screen 103 finish");
    // Reset on every round, because the first round leaves reply empty.
    reply = "stale";
    EXPECT_EQ(-1, handler.ProductDisplay(ProductDisplay(kDesigner, event).c_str(), reply, name)) << event;
    EXPECT_EQ(0, reply.length);
    EXPECT_EQ(0, name.length);
    EXPECT_TRUE(EngineToldOfShutdown()) << event;
    // On the finish screen Next reads "&Finish", and Back and Cancel are disabled.
    EXPECT_TRUE(Contains(Record()[0], "next=1:&Finish back=0 cancel=0")) << Record()[0];
  }
}

// The finish request names the medium's own finish text, which lies beside the
// wizard program (here the test program): the finish screen shows it.
TEST_F(CDialogHandlerTest, FinishScreenShowsTheFinishTextTheRequestNames) {
  // The process id in the name keeps test programs that run at the same time from sharing one
  // file.
  const std::string finishName = "handler-finish-" + std::to_string(::getpid()) + ".txt";
  // The finish text is looked up beside the running program, not in the medium.
  const std::string finishFile = platform::ProgramDirectory() + "/" + finishName;
  testsupport::WriteFile(finishFile, "Your tools are ready.");
  Drive("screen 103 finish");
  EXPECT_EQ(-1, handler.ProductDisplay(
                    ProductDisplay(kDesigner, "<Event>Finish</Event>\r\n<FinishMessagePath>" + finishName +
                                                  "</FinishMessagePath>")
                        .c_str(),
                    reply, name));
  // Removed before any ASSERT can return early, so a failure never leaves the file behind.
  std::filesystem::remove(finishFile);
  ASSERT_EQ(1u, Record().size());
  EXPECT_TRUE(Contains(Record()[0], " description=Your tools are ready.")) << Record()[0];
  EXPECT_TRUE(Contains(Record()[0], "next=1:&Finish")) << Record()[0];
  EXPECT_TRUE(EngineToldOfShutdown());
}

TEST_F(CDialogHandlerTest, CancelAskedTwiceEndsOnlyOnYes) {
  // Script: Cancel, answer No to the question, Cancel again, answer Yes. The handler asks on each
  // Cancel.
  auto& driver = Drive("screen 103 cancel; cancel\nbox no\nbox yes");
  EXPECT_EQ(-1, handler.ProductDisplay(ProductDisplay(kDesigner).c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_TRUE(EngineToldOfShutdown());
  const std::vector<std::string> record = Record();
  // The record holds the screen, the box answered No, and the box answered Yes.
  ASSERT_EQ(3u, record.size());
  EXPECT_EQ("box caption=Trelliswing text=Are you sure you want to close the Trelliswing? flags=0x124 answer=7",
            record[1]);
  EXPECT_TRUE(Contains(record[2], "answer=6"));
  // Every scripted answer was used up, so no further screen or box followed.
  EXPECT_TRUE(driver.Unused().isEmpty());
}

TEST_F(CDialogHandlerTest, DisplayNameWithoutTextEndsTheWizardAfterTellingTheEngine) {
  Drive("");
  const std::string nameless = "<Product>\n<CodeName>QMX</CodeName>\n<DisplayName></DisplayName></Product>";
  // An empty DisplayName gives -2, which the caller can tell apart from the -1 of a Cancel or an
  // unreadable request.
  EXPECT_EQ(-2, handler.ProductDisplay(ProductDisplay(nameless).c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_TRUE(EngineToldOfShutdown());
  // An empty script answers nothing, yet nothing is recorded, so the handler stopped before
  // showing anything.
  EXPECT_TRUE(Record().empty());  // no screen showed raw or empty data

  // A tool with an empty DisplayName ends the wizard in the same way.
  EXPECT_EQ(-2, handler.ToolDisplay(ToolDisplay(Tool("QMT", "", "")).c_str(), reply, name));
  EXPECT_TRUE(EngineToldOfShutdown());
  EXPECT_TRUE(Record().empty());
  // These log texts are compared exactly, including the spacing around the parentheses, which
  // differs between the two methods.
  EXPECT_TRUE(Contains(LogText(), "\nCDialogHandler::ProductDisplay (): Exception while processing Tag - DisplayName"));
  EXPECT_TRUE(Contains(LogText(), "\nCDialogHandler::ToolDisplay (): Exception while processing Tag - DisplayName"));
}

TEST_F(CDialogHandlerTest, UnreadableRequestsEndTheWizardAfterTellingTheEngine) {
  Drive("");
  // The request is cut off and not well-formed, so parsing fails before any field is read.
  const std::string cut = "<Drovanquist><ChannelMessage><Request name=\"X\"><ProductConfiguration><Product>";
  EXPECT_EQ(-1, handler.ProductDisplay(cut.c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_EQ(0, name.length);
  EXPECT_TRUE(EngineToldOfShutdown());
  // The ProductDisplay and ToolDisplay log texts differ in spacing, and each is matched as
  // written.
  EXPECT_TRUE(Contains(LogText(), "\nCDialogHandler::ProductDisplay () - Exception "));

  reply = "stale";
  EXPECT_EQ(-1, handler.ToolDisplay(cut.c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_TRUE(EngineToldOfShutdown());
  EXPECT_TRUE(Contains(LogText(), "\nCDialogHandler::ToolDisplay () -   Exception "));
  EXPECT_TRUE(Record().empty());  // no screen showed
}

TEST_F(CDialogHandlerTest, AtMostTenProductsAndTenToolsAreTaken) {
  std::string products;
  std::string tools;
  // Eleven products and eleven tools, one more than the handler keeps.
  for (int i = 1; i <= 11; ++i) {
    const std::string code = "QM" + std::to_string(i);
    products += "<Product>\n<CodeName>" + code + "</CodeName>\n<DisplayName>P" + code + "</DisplayName></Product>";
    tools += Tool(code, "T" + code, "");
  }
  // The product screen gets Next; the tool screen gets Cancel, confirmed, so ToolDisplay ends with
  // -1 after it has built its list.
  Drive("screen 103 next\nscreen 108 cancel\nbox yes");
  EXPECT_EQ(1, handler.ProductDisplay(ProductDisplay(products).c_str(), reply, name));
  // The eleventh product is dropped.
  EXPECT_EQ(10, handler.ProductCount());
  EXPECT_TRUE(Contains(reply.CStr(), "<CodeName>QM1</CodeName>"));
  EXPECT_EQ(-1, handler.ToolDisplay(ToolDisplay(tools).c_str(), reply, name));
  std::vector<std::string> listed;
  // The list is walked through next from its head; "TQM10" being last shows that the eleventh tool
  // was never linked.
  for (CToolEntry* entry = data.GetFirstTool(); entry != nullptr; entry = entry->next)
    listed.push_back(entry->displayName.CStr());
  ASSERT_EQ(10u, listed.size());
  EXPECT_EQ("TQM10", listed.back());
}

TEST_F(CDialogHandlerTest, ScreenHeaderSplitsAtTheColonAndTheLineFeeds) {
  struct Case {
    const char* message;
    const char* title;
    const char* subtitle;
  } cases[] = {
      {"Tool Selection: \r\nPress Next when you are finished.", "Tool Selection", "Press Next when you are finished."},
      {"Install has exited ", "Install has exited", ""},
      {"Title only\nfirst\nsecond", "Title only\nfirst\nsecond", "first"},
      {"A: b\n\tsub one \nsub two", "A", "sub one"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    handler.SetScreenHeader(("<Request><Message>" + std::string(c.message) + "</Message></Request>").c_str());
    EXPECT_STREQ(c.title, data.GetScreenTitle().CStr()) << c.message;
    EXPECT_STREQ(c.subtitle, data.GetScreenSubtitle().CStr()) << c.message;
  }
  // A request without a Message clears the title, not keeping the earlier one.
  handler.SetScreenHeader("<Request/>");
  EXPECT_EQ(0, data.GetScreenTitle().length);
}

TEST_F(CDialogHandlerTest, CheckTagValueAndTheErrorBlockReaders) {
  CountedString value;
  // Returns 0 when found, with spaces and tabs trimmed from both ends but inner spaces kept.
  EXPECT_EQ(0, handler.CheckTagValue("<a><b> \tx y\t </b></a>", "b", value));
  EXPECT_STREQ("x y", value.CStr());
  EXPECT_EQ(-1, handler.CheckTagValue("<a/>", "b", value));
  // A document that is not well-formed gives -1 like an absent tag, and value is left empty.
  EXPECT_EQ(-1, handler.CheckTagValue("<a>", "a", value));  // not well-formed
  EXPECT_EQ(0, value.length);

  CountedString text;
  // These readers return 1 and the raw text of the named block's Message or Error, or -1 with
  // empty text when the block is absent.
  EXPECT_EQ(1, handler.GetScreenHeader(kLaunchError.c_str(), text, "ErrorInformation"));
  EXPECT_STREQ("Install has exited ", text.CStr());  // as received, not trimmed
  EXPECT_EQ(1, handler.GetErrorMessage(kLaunchError.c_str(), text, "ErrorInformation"));
  EXPECT_STREQ("You may install at a later time.", text.CStr());
  EXPECT_EQ(-1, handler.GetErrorMessage("<Request/>", text, "ErrorInformation"));
  EXPECT_EQ(0, text.length);
}

TEST_F(CDialogHandlerTest, LaunchErrorBackAnswersWithTheTextsAsReceived) {
  Drive("screen 107 back");
  // Back on the error screen answers the request and lets the engine go on.
  EXPECT_EQ(1, handler.LaunchError(kLaunchError.c_str(), reply, name));
  EXPECT_STREQ("LaunchErrorOk", name.CStr());
  EXPECT_EQ(Wrapped("\n<Request name=\"LaunchErrorOk\" type=\"DvUiCommunication\">\n<LaunchInformation>\n"
                    "<Message>Install has exited </Message>\n<Error>You may install at a later time.</Error>\n"
                    "</LaunchInformation>\n</Request>\n"),
            reply.CStr());
  // On this screen Next is disabled and Back and Cancel are enabled.
  EXPECT_TRUE(Contains(Record()[0], "screen 107 caption=Trelliswing next=0:&Next > back=1 cancel=1")) << Record()[0];
  // The title is trimmed, while the reply above kept the trailing space.
  EXPECT_STREQ("Install has exited", data.GetScreenTitle().CStr());
  // The request is logged after its texts were read, before the screen shows.
  const std::string log = LogText();
  const std::size_t errorRead = log.find("\nCDialogHandler::GetErrorMessage() - Error");
  ASSERT_NE(std::string::npos, errorRead) << log;
  // The error text is read, and logged, before the whole request is written to the log.
  EXPECT_LT(errorRead, log.find("\nCDialogHandler::LaunchError() :-   \n" + kLaunchError)) << log;

  Drive("screen 107 cancel\nbox yes");
  // Cancel confirmed on the same screen ends the wizard with -1 and an empty reply.
  EXPECT_EQ(-1, handler.LaunchError(kLaunchError.c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_TRUE(EngineToldOfShutdown());
}

TEST_F(CDialogHandlerTest, LaunchErrorWithoutItsBlockShowsEmptyTexts) {
  Drive("screen 107 back");
  // The title is set first so that the test can show LaunchError clears it.
  data.SetScreenTitle("old");
  EXPECT_EQ(1, handler.LaunchError(Wrapped("<Request name=\"LaunchError\" type=\"DvUiCommunication\"/>").c_str(),
                                   reply, name));
  // Without an ErrorInformation block the reply still carries both elements, empty.
  EXPECT_TRUE(Contains(reply.CStr(), "<Message></Message>\n<Error></Error>")) << reply.CStr();
  EXPECT_EQ(0, data.GetScreenTitle().length);
  EXPECT_EQ(1u, Record().size());
}

TEST_F(CDialogHandlerTest, ToolsAreWorkedOffOnePerRequestWithoutAnotherScreen) {
  Drive("screen 108 next");
  const std::string request = ToolDisplay(kAnalyzer + kProfiler);
  // The first call shows the tool screen and sends the first chosen tool.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_STREQ("ToolSelection", name.CStr());
  EXPECT_EQ(ToolSelection("", ToolEcho("QMANALYZER", "Quenmark Analyzer", "\n<Installer>Msiexec /qn /i a.msi</Installer>")),
            reply.CStr());
  // The next request is answered with the next tool, without a screen.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "<CodeName>QMPROFILER</CodeName>"));
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_STREQ("ToolSelectionDone", name.CStr());
  // After the last tool the reply is the shared ToolSelectionDone text, and the list is cleared,
  // so the next ToolDisplay starts over with a screen.
  EXPECT_EQ(UiReplyText::ToolSelectionDone(), reply);
  EXPECT_EQ(nullptr, data.GetFirstTool());  // the list is cleared
  EXPECT_EQ(1u, Record().size());
  // The screen's log line is a line of its own, as every wizard line is.
  EXPECT_TRUE(std::regex_search(LogText(), std::regex("FindCurrentArchitecture\\(\\): Architecture: ZR[-0-9X]+\r\n")))
      << LogText();
}

// A resumed run lists the tools of every product, one Product block after the
// other: the screen offers the tools of each block, every chosen tool goes out
// in turn, and the own elements of all blocks travel with it.
TEST_F(CDialogHandlerTest, ToolsOfEveryListedProductAreOfferedInTurn) {
  Drive("screen 108 next");
  const std::string designerHelp = Tool("QMHELP", "Quenmark Designer Help", "\r\n<Installer>Msiexec /i h.msi</Installer>");
  // Two Product blocks, each with one tool and only a CodeName of its own.
  const std::string request = Wrapped(
      "\r\n<Request name=\"ToolDisplay\" type=\"DvUiCommunication\">\r\n<ToolConfiguration>\r\n<Message>Tool "
      "Selection: \r\nPress Next when you are finished.</Message><Product>\r\n<CodeName>QMSTUDIO</CodeName>" +
      kAnalyzer + "</Product><Product>\r\n<CodeName>QMDESIGNER</CodeName>" + designerHelp +
      "</Product>\r\n</ToolConfiguration>\r\n</Request>");
  // Each reply carries the own elements of both blocks, in request order, before the tool's echo.
  const std::string bothProducts = "\n<CodeName>QMSTUDIO</CodeName>\n<CodeName>QMDESIGNER</CodeName>";
  const std::string expected[] = {
      ToolEcho("QMANALYZER", "Quenmark Analyzer", "\n<Installer>Msiexec /qn /i a.msi</Installer>"),
      ToolEcho("QMHELP", "Quenmark Designer Help", "\n<Installer>Msiexec /i h.msi</Installer>"),
  };
  for (const std::string& toolEcho : expected) {
    EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
    EXPECT_EQ(Wrapped("\n<Request name=\"ToolSelection\" type=\"DvUiCommunication\">\n<ToolConfiguration>\n<Product>\n" +
                      bothProducts + "\n" + toolEcho + "\n</Product>\n</ToolConfiguration>\n</Request>\n"),
              reply.CStr());
  }
  // Once both tools have gone out, the same request gets the done reply, and only one screen was
  // ever shown.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_STREQ("ToolSelectionDone", name.CStr());
  EXPECT_EQ(1u, Record().size());
}

TEST_F(CDialogHandlerTest, ThreeToolsWithACancelledSaveSkipTheFileTool) {
  const std::string folder = scratch / "chosen";
  // Two rounds: the first cancels the save dialog, and the second picks a file in the chosen
  // folder.
  Drive("screen 108 next\nsave cancel\nscreen 108 next\nsave " + folder + "/QuenmarkSamples.txt");
  const std::string request = ToolDisplay(kAnalyzer + kSamples + kProfiler);
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "QMANALYZER"));
  // The save dialog is cancelled: the file tool is skipped, the next tool goes out.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "QMPROFILER")) << reply.CStr();
  EXPECT_FALSE(Contains(reply.CStr(), "ToolSavePath"));
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_STREQ("ToolSelectionDone", name.CStr());
  const std::vector<std::string> record = Record();
  // One screen and one save dialog; the third call showed nothing.
  ASSERT_EQ(2u, record.size());
  // The dialog's title and default file name both come from the file name in the tool's Installer.
  EXPECT_EQ("save title=Specify directory to save QuenmarkSamples.txt file=QuenmarkSamples.txt answer=cancel",
            record[1]);

  // A chosen folder goes out as the save path, with the tool's echo.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  // Elsewhere, as a file dialog may leave the working directory.
  std::filesystem::current_path(scratch.Path());
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  // The chosen folder, without the file name, precedes the tool's echo.
  EXPECT_EQ(ToolSelection("<ToolSavePath>" + folder + "</ToolSavePath>\n",
                          ToolEcho("QMSAMPLES", "Quenmark Samples",
                                   "\n<ToolType>File</ToolType>\n<Installer>tools\\QuenmarkSamples.txt</Installer>")),
            reply.CStr());
  EXPECT_STREQ(folder.c_str(), handler.SaveFolder().CStr());
  // The working directory is the wizard's again after the dialog.
  EXPECT_EQ(std::filesystem::path(WorkFolder()), std::filesystem::current_path());
}

// The folder ends at the last slash or backslash, whichever comes last.
TEST_F(CDialogHandlerTest, SaveFolderIsThePathUpToItsLastSeparator) {
  const std::string chosen = scratch / "chosen";
  const struct {
    std::string path;
    std::string folder;
  } cases[] = {
      {chosen + "/QuenmarkSamples.txt", chosen},
      {"/QuenmarkSamples.txt", "/"},  // the root folder is a folder too
      {"out\\QuenmarkSamples.txt", "out"},
  };
  for (const auto& c : cases) {
    Drive("save " + c.path);
    // 1 means a folder was chosen; the script's path stands for the person's answer in the save
    // dialog.
    EXPECT_EQ(1, handler.ChooseSaveFolder("QuenmarkSamples.txt")) << c.path;
    EXPECT_STREQ(c.folder.c_str(), handler.SaveFolder().CStr()) << c.path;
  }
}

TEST_F(CDialogHandlerTest, ATypedNameNeverReplacesTheToolsFileUnasked) {
  // The folder already holds a file with the tool's name.
  const std::filesystem::path folder = scratch / "mine";
  std::filesystem::create_directories(folder);
  const std::string existing = (folder / "QuenmarkSamples.txt").string();
  { std::ofstream(existing) << "the person's own file"; }
  const std::string typed = (folder / "mycopy.txt").string();
  const struct {
    std::string script;
    int result;
    std::size_t records;
  } cases[] = {
      // The engine writes QuenmarkSamples.txt there: the person is asked first.
      {"save " + typed + "\nbox yes", 1, 2},
      {"save " + typed + "\nbox no\nsave cancel", -1, 3},  // No: the dialog again
      // The tool's own name: the dialog itself asked; a free folder: no question.
      {"save " + existing, 1, 1},
      {"save " + (std::filesystem::path(scratch / "free") / "mycopy.txt").string(), 1, 1},
  };
  for (const auto& c : cases) {
    Drive(c.script);
    EXPECT_EQ(c.result, handler.ChooseSaveFolder("QuenmarkSamples.txt")) << c.script;
    const std::vector<std::string> record = Record();
    ASSERT_EQ(c.records, record.size()) << c.script;
    // When a box showed, it names the existing tool file, not the typed name.
    if (c.records > 1) {
      EXPECT_TRUE(Contains(record[1], existing + " already exists.\\nDo you want to replace it?")) << record[1];
    }
  }
}

TEST_F(CDialogHandlerTest, BackClearsTheToolsAndSendsAProductSelectionWithoutProduct) {
  Drive("screen 108 back\nscreen 108 next");
  const std::string request = ToolDisplay(kAnalyzer);
  // Back returns 0 and answers with a ProductSelection holding only the product's own elements,
  // with no Product block.
  EXPECT_EQ(0, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_STREQ("ProductSelection", name.CStr());
  EXPECT_EQ(Wrapped("\n<Request name=\"ProductSelection\" type=\"DvUiCommunication\">\n<ProductConfiguration>" +
                    kProductOwnElements + "</ProductConfiguration>\n</Request>\n"),
            reply.CStr());
  // Back clears the tool list, so the next ToolDisplay shows the screen again.
  EXPECT_EQ(nullptr, data.GetFirstTool());
  // The next tool request shows the screen again.
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_EQ(2u, Record().size());
}

TEST_F(CDialogHandlerTest, NothingCheckedAndConfirmedIsDoneWithTools) {
  // The only tool is unchecked and Next is confirmed in a box, so no tool goes out.
  Drive("screen 108 check 0 Install Quenmark Analyzer; next\nbox yes");
  EXPECT_EQ(1, handler.ToolDisplay(ToolDisplay(kAnalyzer).c_str(), reply, name));
  EXPECT_STREQ("ToolSelectionDone", name.CStr());
  // The declined flag records that no tool was sent.
  EXPECT_TRUE(data.GetToolsDeclined());
}

TEST_F(CDialogHandlerTest, OnlyCancelledSavesAreNoActionTaken) {
  const struct {
    const char* script;
    std::string tools;
    bool declined;
  } cases[] = {
      // The one chosen tool's save dialog cancelled: nothing was done.
      {"screen 108 next\nsave cancel", kSamples, true},
      // Another tool went out: something was done.
      {"screen 108 next\nsave cancel", kAnalyzer + kSamples, false},
  };
  for (const auto& c : cases) {
    // data is shared by the cases, so the flag is reset each round.
    data.SetToolsDeclined(false);
    Drive(c.script);
    const std::string request = ToolDisplay(c.tools);
    // Drain the list: keep calling until the reply is no longer a ToolSelection.
    while (handler.ToolDisplay(request.c_str(), reply, name) == 1 && name == "ToolSelection") {
    }
    EXPECT_STREQ("ToolSelectionDone", name.CStr()) << c.script;
    // The flag is true only when every chosen tool ended with a cancelled save and none went out.
    EXPECT_EQ(c.declined, data.GetToolsDeclined()) << c.tools;
  }
}

TEST_F(CDialogHandlerTest, ToolScreenCancelEndsTheWizard) {
  Drive("screen 108 cancel\nbox yes");
  // Cancel on the tool screen, confirmed, ends the wizard like Cancel on any other screen.
  EXPECT_EQ(-1, handler.ToolDisplay(ToolDisplay(kAnalyzer).c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_TRUE(EngineToldOfShutdown());
}

TEST_F(CDialogHandlerTest, ToolSaveErrorShowsTheErrorThenGoesOnWithTheNextTool) {
  const std::string folder = scratch / "nowhere";
  // The save path points at a folder that was never created; the engine's write error then gets
  // Back on the error screen.
  Drive("screen 108 next\nsave " + folder + "/QuenmarkSamples.txt\nscreen 107 back");
  const std::string request = ToolDisplay(kSamples + kAnalyzer);
  EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "<ToolSavePath>" + folder + "</ToolSavePath>"));
  const std::string saveError = Wrapped(
      "\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n<Message>Failed to write "
      "file</Message>\n<Error>Setup was unable to write the file to location \r\n\"" + folder +
      "\". \r\nPlease check</Error>\n</ErrorInformation>\n</Request>");
  // The original ToolDisplay request is passed as well, so that the handler can go on with the
  // next tool after the error.
  EXPECT_EQ(1, handler.ToolSaveError(saveError.c_str(), request.c_str(), reply, name));
  EXPECT_TRUE(Contains(reply.CStr(), "QMANALYZER")) << reply.CStr();
  EXPECT_STREQ("Failed to write file", data.GetScreenTitle().CStr());
  // Tool screen, save dialog, then the error screen.
  ASSERT_EQ(3u, Record().size());
  EXPECT_TRUE(Contains(Record()[2], "screen 107")) << Record()[2];

  // Cancel on that error screen asks, and ends the wizard like any other Cancel.
  Drive("screen 107 cancel\nbox yes");
  // Cancel confirmed on the error screen ends the wizard, with reply and name empty.
  EXPECT_EQ(-1, handler.ToolSaveError(saveError.c_str(), request.c_str(), reply, name));
  EXPECT_EQ(0, reply.length);
  EXPECT_EQ(0, name.length);
  EXPECT_TRUE(EngineToldOfShutdown());
}

TEST_F(CDialogHandlerTest, ToolsThatFailedAreNotCountedAsDone) {
  const std::string folder = scratch / "nowhere";
  const std::string saveError = Wrapped(
      "\n<Request name=\"ToolSaveError\" type=\"DvUiCommunication\">\n<ErrorInformation>\n<Message>Failed to write "
      "file</Message>\n<Error>Setup was unable to write the file</Error>\n</ErrorInformation>\n</Request>");
  const struct {
    std::string script;
    std::string tools;
    bool saveFails;  // else the install fails (LaunchError)
    bool declined;
  } cases[] = {
      {"screen 108 next\nscreen 107 back", kAnalyzer, false, true},
      {"screen 108 next\nscreen 107 back", kAnalyzer + kProfiler, false, false},  // the Profiler went out
      {"screen 108 next\nsave " + folder + "/QuenmarkSamples.txt\nscreen 107 back", kSamples, true, true},
  };
  for (const auto& c : cases) {
    data.SetToolsDeclined(false);
    Drive(c.script);
    const std::string request = ToolDisplay(c.tools);
    EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
    if (c.saveFails) {
      EXPECT_EQ(1, handler.ToolSaveError(saveError.c_str(), request.c_str(), reply, name));
    } else {
      // Back on the launch error, then the next ToolDisplay continues with the rest of the list.
      EXPECT_EQ(1, handler.LaunchError(kLaunchError.c_str(), reply, name));
      EXPECT_EQ(1, handler.ToolDisplay(request.c_str(), reply, name));
    }
    while (name == "ToolSelection") handler.ToolDisplay(request.c_str(), reply, name);
    EXPECT_STREQ("ToolSelectionDone", name.CStr()) << c.script;
    // A tool that failed to install or save does not count as done, so with no other tool sent the
    // flag stays true.
    EXPECT_EQ(c.declined, data.GetToolsDeclined()) << c.tools;
  }
}

TEST_F(CDialogHandlerTest, InstallerFileNameIsThePartAfterTheLastSeparator) {
  struct Case {
    const char* installer;
    const char* file;
  } cases[] = {{"folder\\tool.exe", "tool.exe"}, {"tool.exe", "tool.exe"},      {"a\\b/c.txt", "c.txt"},
               {"\\tool.exe", "\\tool.exe"},      {"tools\\", ""},               {"", ""},
               {"\"tools\\my samples.txt\"", "my samples.txt"},  {" \"tools\\a [1].zip\" ", "a [1].zip"},
               {"\"tools\\open.txt", "open.txt"}};
  for (const Case& c : cases) EXPECT_STREQ(c.file, CDialogHandler::InstallerFileName(c.installer).CStr()) << c.installer;
}

TEST_F(CDialogHandlerTest, ShutdownWithoutAChannelShowsTheBoxAndFails) {
  // Without dvapp.config the handler has no channel to the engine.
  std::filesystem::remove(WorkFolder() + "/dvapp.config");
  Drive("");
  EXPECT_EQ(-1, handler.SendShutdown());
  ASSERT_EQ(1u, Record().size());
  // The box text shows the error code and the channel root, with the line breaks escaped in the
  // record.
  EXPECT_TRUE(Contains(Record()[0], "box caption=Core Initialization Failed text=Error -1\\r\\r" + ChannelRoot()))
      << Record()[0];
}

}  // namespace
