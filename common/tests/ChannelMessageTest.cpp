/*
 * Drives an engine end (core, named Core of type DvCore) and a UI end (gui, DrovanquistGUI)
 * against one scratch root and checks message file names, envelope text, result codes,
 * acknowledgements and global log records. A send places one file in the message folder, named by
 * a comma-separated id that the tests read as time stamp, sender id and name, and target id and
 * name. A receive returns the text length plus one and consumes the file. It copies nothing and
 * leaves the file when the buffer is null or too short. Clock functions handed to SetClock read
 * the namespace-level fixedTime, so each test that installs one sets fixedTime (and clockCalls)
 * before its first send.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/ChannelEnds.h"

#include <cstring>

#include "ChannelFixture.h"
#include "common/FileHandler.h"
#include "common/LogFile.h"
#include "common/MessageId.h"

namespace {

using testsupport::Body;

// Shared by both clock functions and kept between tests, so a test that installs a clock must set
// it before sending or it sees the previous test's value.
platform::UtcTime fixedTime;
// Installed with SetClock so that a send's dateTime attribute and the time part of its file name
// are known in advance.
platform::UtcTime FixedClock() { return fixedTime; }

// A clock that gives the same millisecond to the first two sends.
int clockCalls = 0;
// clockCalls must be reset to 0 before this clock is installed. The test below expects names
// ending in 7 and then 8 from two sends, even though both get millisecond 7 from here.
platform::UtcTime TwoInOneMillisecond() {
  platform::UtcTime t = fixedTime;
  // The post-increment compares the old count, so calls 0 and 1 add nothing and every later call
  // adds exactly one: with fixedTime at 7 ms, calls 0, 1 and 2 give 7, 7 and 8.
  t.millisecond += clockCalls++ < 2 ? 0 : 1;
  return t;
}

// Only the millisecond varies between tests; the rest of the stamp comes from SampleTime and shows
// up as the leading digits of every expected id.
platform::UtcTime At(int millisecond) { return testsupport::SampleTime(millisecond); }

// Each test starts with both ends initialized on a fresh root, so every message folder starts
// empty.
class ChannelMessageTest : public ChannelFixture {
 protected:
  void SetUp() override {
    // The base SetUp must run first: it creates the msg folder and the configuration file that
    // Init reads.
    ChannelFixture::SetUp();
    // ASSERT in SetUp ends the test when an end fails to initialize, so later calls never run on
    // an end left unset.
    ASSERT_EQ(1, InitCore(core));
    ASSERT_EQ(1, InitGui(gui));
  }
  // Receives into a buffer that is always large enough.
  int ReceiveAll(ChannelMessage& end, std::string* text) {
    // 65536 bytes, the size that the log test later finds recorded as the receive's buffer length.
    std::vector<char> buffer(1 << 16, 'x');
    int n = end.Receive(buffer.data(), static_cast<int>(buffer.size()), 1);
    // The text is set only on a positive result; on 0 or a failure it keeps what it held, which
    // tests that reuse one string rely on.
    if (n > 0) *text = buffer.data();
    return n;
  }
  ChannelMessage core;
  ChannelMessage gui;
};

// The millisecond is written without padding in both the id and the dateTime: 0 gives "...590" and
// "59.0Z", 7 gives "...597", and 999 gives "...59999" and "59.999Z".
TEST_F(ChannelMessageTest, EnvelopeAndFileNameAtAFixedTime) {
  const struct {
    int millisecond;
    const char* id;
    const char* dateTime;
  } cases[] = {
      {0, "200803111402590,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.0Z"},
      {7, "200803111402597,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.7Z"},
      {999, "20080311140259999,0,DrovanquistGUI,0,Core", "2008-03-11 14:02:59.999Z"},
  };
  // Installed once, before the loop; each case changes only fixedTime.
  gui.SetClock(&FixedClock);
  for (const auto& c : cases) {
    // Must precede the send, since the clock is read when the message is built.
    fixedTime = At(c.millisecond);
    ASSERT_EQ(1, gui.SendToAppServer(Body("<Request name=\"InitializeUI\" type=\"DvUiCommunication\"/>").c_str(),
                                     "Request", false));
    // Exactly one file is expected because each case removes its own file at the end of the
    // iteration.
    EXPECT_EQ(std::vector<std::string>{c.id}, Messages());
    // Attributes come in alphabetical order, the Target is the server end (Core, DvCore, id 0),
    // the Source comes from the UI configuration, and the body's element follows the Source
    // unchanged.
    const std::string expected =
        std::string("<Drovanquist><ChannelMessage ack=\"false\" dateTime=\"") + c.dateTime + "\" id=\"" + c.id +
        "\" type=\"Request\" version=\"1.0\"><Target><Server id=\"0\" name=\"Core\" type=\"DvCore\"/></Target>"
        "<Source><Server geography=\"Global\" id=\"0\" name=\"DrovanquistGUI\" type=\"UI\"/><User wwid=\"00000000\"/>"
        "<Tool signature=\"DrovanquistGUI v1.0\"/></Source>"
        "<Request name=\"InitializeUI\" type=\"DvUiCommunication\"/></ChannelMessage></Drovanquist>";
    EXPECT_EQ(expected, testsupport::ReadFile(MessagePath(c.id)));
    // Leaves the folder empty so the next case's Messages() sees only its own file.
    std::filesystem::remove(MessagePath(c.id));
  }
}

// Text, nested elements, a comment and entity references inside the body's ChannelMessage are all
// kept; only the attribute quotes become double quotes, and &lt; and &amp; stay escaped.
TEST_F(ChannelMessageTest, BodyIsCopiedWholeAfterSource) {
  ASSERT_EQ(1, core.Send(Body("text<a x='&lt;'><b/></a><!--note-->&amp;tail").c_str(), "0", "DrovanquistGUI", "UI",
                         "Request", false));
  std::string text;
  // The gui end receives it because the send addressed the name DrovanquistGUI with id 0.
  ASSERT_GT(ReceiveAll(gui, &text), 0);
  EXPECT_NE(std::string::npos, text.find("</Source>text<a x=\"&lt;\"><b/></a><!--note-->&amp;tail</ChannelMessage>"))
      << text;
}

// -5 marks blank fields and names or ids holding path parts, commas, a wildcard or a line end. -4
// marks a message type outside the accepted set, compared case-sensitively, so "request" fails. -3
// marks a body that is not well-formed or has no ChannelMessage element.
TEST_F(ChannelMessageTest, SendRefusesMissingOrUnusableArguments) {
  const struct {
    const char* body;
    const char* id;
    const char* name;
    const char* type;
    const char* kind;
    int result;
  } cases[] = {
      {" \t ", "0", "DrovanquistGUI", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "", "DrovanquistGUI", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "0", " ", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "0", "DrovanquistGUI", "", "Request", -5},
      {"<a><ChannelMessage/></a>", "0", "DrovanquistGUI", "UI", "", -5},
      {"<a><ChannelMessage/></a>", "0", "DrovanquistGUI", "UI", "request", -4},
      {"<a><ChannelMessage/></a>", "0", "DrovanquistGUI", "UI", "Notice", -4},
      {"<a><ChannelMessage/></a>", "0", "../../etc", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "0", "Gui,0,Core", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "0/..", "DrovanquistGUI", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "*", "DrovanquistGUI", "UI", "Request", -5},
      {"<a><ChannelMessage/></a>", "0", "Drovanquist\nGUI", "UI", "Request", -5},
      {"<a><Other/></a>", "0", "DrovanquistGUI", "UI", "Request", -3},
      {"<a><ChannelMessage>", "0", "DrovanquistGUI", "UI", "Request", -3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, core.Send(c.body, c.id, c.name, c.type, c.kind, false)) << c.body << " " << c.name;
  // None of the refused sends may leave a file behind.
  EXPECT_TRUE(Messages().empty());
  // An end that was never initialized answers -1 to every call tried here.
  ChannelMessage unset;
  EXPECT_EQ(-1, unset.Send("<a><ChannelMessage/></a>", "0", "Core", "DvCore", "Request", false));
  EXPECT_EQ(-1, unset.SendToAppServer("<a><ChannelMessage/></a>", "Request", false));
}

TEST_F(ChannelMessageTest, ReceiverFieldsAreTrimmed) {
  // Blanks and tabs around the id, name, type and message type are trimmed before use, so "
  // Response " is accepted.
  ASSERT_EQ(1, gui.Send(Body("<x/>").c_str(), " 0 ", "\tCore ", " DvCore", " Response ", false));
  std::vector<std::string> sent = Messages();
  ASSERT_EQ(1u, sent.size());
  // Only the part from the first comma is compared, because the time stamp comes from the real
  // clock here.
  EXPECT_EQ(",0,DrovanquistGUI,0,Core", sent[0].substr(sent[0].find(',')));
}

// Both names share the millisecond the clock gave first, yet two files exist and are received in
// name order.
TEST_F(ChannelMessageTest, TwoSendsInOneMillisecondBothArriveInOrder) {
  fixedTime = At(7);
  clockCalls = 0;
  gui.SetClock(&TwoInOneMillisecond);
  ASSERT_EQ(1, gui.SendToAppServer(Body("<first/>").c_str(), "Request", false));
  ASSERT_EQ(1, gui.SendToAppServer(Body("<second/>").c_str(), "Request", false));
  EXPECT_EQ((std::vector<std::string>{"200803111402597,0,DrovanquistGUI,0,Core",
                                      "200803111402598,0,DrovanquistGUI,0,Core"}),
            Messages());
  std::string text;
  ASSERT_GT(ReceiveAll(core, &text), 0);
  EXPECT_NE(std::string::npos, text.find("<first/>"));
  ASSERT_GT(ReceiveAll(core, &text), 0);
  EXPECT_NE(std::string::npos, text.find("<second/>"));
  // 0 means no message is waiting for this end.
  EXPECT_EQ(0, ReceiveAll(core, &text));
}

// The needed length is the file's size plus one for the terminating NUL; only a buffer at least
// that long receives the text and consumes the file.
TEST_F(ChannelMessageTest, BufferRule) {
  ASSERT_EQ(1, gui.SendToAppServer(Body("<x/>").c_str(), "Request", false));
  const std::string file = Messages().at(0);
  const int needed = static_cast<int>(testsupport::ReadFile(MessagePath(file)).size()) + 1;

  // With a null buffer the length is still reported, and the file stays.
  EXPECT_EQ(needed, core.Receive(nullptr, 100000, 1));  // null buffer: nothing copied
  std::vector<char> exact(static_cast<std::size_t>(needed - 1), '#');
  // A buffer one byte short gets the same answer, and its contents are left untouched, as the next
  // check shows.
  EXPECT_EQ(needed, core.Receive(exact.data(), needed - 1, 1));  // no room for the NUL
  EXPECT_EQ(std::string(needed - 1, '#'), std::string(exact.begin(), exact.end()));
  EXPECT_EQ(std::vector<std::string>{file}, Messages());

  std::vector<char> fits(static_cast<std::size_t>(needed), '#');
  EXPECT_EQ(needed, core.Receive(fits.data(), needed, 1));
  // The file has been consumed, so reading it is expected to give empty text.
  EXPECT_EQ(testsupport::ReadFile(MessagePath(file)).size(), 0u);  // gone
  // The copied text is NUL-terminated exactly at needed - 1.
  EXPECT_EQ(static_cast<std::size_t>(needed - 1), std::strlen(fits.data()));
  EXPECT_TRUE(Messages().empty());
  // With the folder empty the same call returns 0.
  EXPECT_EQ(0, core.Receive(fits.data(), needed, 1));
  ChannelMessage unset;
  EXPECT_EQ(-1, unset.Receive(fits.data(), needed, 1));
}

TEST_F(ChannelMessageTest, ArchiveDirectoryFollowsTheBufferRule) {
  // The gui end's archive folder lies below the root in a folder named after its type, UI, and the
  // returned text ends with a slash.
  const std::string expected = Root() + "/UI/todelete/";
  const int needed = static_cast<int>(expected.size()) + 1;
  // Like Receive, a null buffer only reports the needed length, NUL included.
  EXPECT_EQ(needed, gui.GetArchiveDirectory(nullptr, 0));
  std::vector<char> buffer(static_cast<std::size_t>(needed));
  EXPECT_EQ(needed, gui.GetArchiveDirectory(buffer.data(), needed));
  EXPECT_EQ(expected, buffer.data());
  ChannelMessage unset;
  EXPECT_EQ(-1, unset.GetArchiveDirectory(buffer.data(), needed));
}

// An envelope addressed to the engine end (name Core, type DvCore, id 0).
std::string Envelope(const std::string& attributes, const std::string& inside) {
  // The tests write single-quoted attributes; a received text is returned as it was planted,
  // whatever quotes it uses.
  return "<Drovanquist><ChannelMessage " + attributes + ">" + inside + "</ChannelMessage></Drovanquist>";
}
// The id attribute need not match the file's name: other cases use just 'i' and are still
// accepted.
const char goodAttributes[] = "id='1,9,G,0,Core' dateTime='d' type='Request' ack='false'";
const char goodSource[] = "<Source><Server name='G' type='UI' id='9'/></Source>";

// The Target's name is compared without regard to case, but its type and id must match exactly.
// Target and Source may each be absent, but a Source Server needs an id and a non-blank name. All
// four envelope attributes are required. A text without ChannelMessage gives -6; every other
// refusal gives -4.
TEST_F(ChannelMessageTest, VerificationTable) {
  const struct {
    const char* what;
    std::string text;
    int result;  // 0 stands for "accepted" (length + 1)
  } cases[] = {
      {"plain", Envelope(goodAttributes, std::string("<Target><Server name='Core' type='DvCore' id='0'/></Target>") + goodSource), 0},
      {"name in other letter case", Envelope(goodAttributes, std::string("<Target><Server name='core' type='DvCore' id='0'/></Target>") + goodSource), 0},
      {"type in other letter case", Envelope(goodAttributes, std::string("<Target><Server name='Core' type='dvcore' id='0'/></Target>") + goodSource), -4},
      {"other id", Envelope(goodAttributes, std::string("<Target><Server name='Core' type='DvCore' id='5'/></Target>") + goodSource), -4},
      {"other name", Envelope(goodAttributes, std::string("<Target><Server name='Other' type='DvCore' id='0'/></Target>") + goodSource), -4},
      {"Target without Server", Envelope(goodAttributes, std::string("<Target/>") + goodSource), -4},
      {"no Target", Envelope(goodAttributes, goodSource), 0},
      {"no Source", Envelope(goodAttributes, "<Target><Server name='Core' type='DvCore' id='0'/></Target>"), 0},
      {"Source without id", Envelope(goodAttributes, "<Source><Server name='G' type='UI'/></Source>"), -4},
      {"Source of blanks", Envelope(goodAttributes, "<Source><Server name=' ' type='UI' id='9'/></Source>"), -4},
      {"no ack attribute", Envelope("id='i' dateTime='d' type='Request'", goodSource), -4},
      {"no id attribute", Envelope("dateTime='d' type='Request' ack='false'", goodSource), -4},
      {"no dateTime attribute", Envelope("id='i' type='Request' ack='false'", goodSource), -4},
      {"no type attribute", Envelope("id='i' dateTime='d' ack='false'", goodSource), -4},
      {"not well-formed", "<Drovanquist><ChannelMessage id='i'", -4},
      {"no ChannelMessage", "<Drovanquist><Other/></Drovanquist>", -6},
  };
  for (const auto& c : cases) {
    // One name serves every case because each case's file is consumed before the next is planted.
    const std::string name = "200803111402591,9,G,0,Core";
    Plant(name, c.text);
    std::string text;
    // An accepted text is returned whole, so the expected result is its length plus one.
    const int expected = c.result == 0 ? static_cast<int>(c.text.size()) + 1 : c.result;
    EXPECT_EQ(expected, ReceiveAll(core, &text)) << c.what;
    // A refused message is removed too; it is never left to be picked again.
    EXPECT_TRUE(Messages().empty()) << c.what << ": consumed in every case";
  }
}

// The ends of both programs have the id "0"; an end of another id takes a
// message for its own id or for id "0" (any end of its name), and no other.
TEST_F(ChannelMessageTest, TargetIdMatchesTheEndsOwnIdOrZero) {
  // Copies the UI configuration and changes the first id="0" before geography to 9, giving a
  // second UI end whose own id is 9.
  std::string configuration = testsupport::GuiConfiguration(Root());
  const std::string zero = "id=\"0\" geography";
  configuration.replace(configuration.find(zero), zero.size(), "id=\"9\" geography");
  ChannelMessage nine;
  ASSERT_EQ(1, nine.Init(configuration.c_str(), Root().c_str()));
  const struct {
    const char* targetId;
    bool accepted;
  } cases[] = {{"0", true}, {"9", true}, {"5", false}, {"90", false}};
  for (const auto& c : cases) {
    const std::string text =
        Envelope("id='1,0,Core,9,DrovanquistGUI' dateTime='d' type='Request' ack='false'",
                 std::string("<Target><Server name='DrovanquistGUI' type='UI' id='") + c.targetId +
                     "'/></Target><Source><Server name='Core' type='DvCore' id='0'/></Source>");
    // The file name carries target id 9 in every case, yet "5" is refused, so the Target id inside
    // the envelope decides.
    Plant("200803111402591,0,Core,9,DrovanquistGUI", text);
    std::string received;
    EXPECT_EQ(c.accepted ? static_cast<int>(text.size()) + 1 : -4, ReceiveAll(nine, &received)) << c.targetId;
    EXPECT_TRUE(Messages().empty()) << c.targetId;
  }
}

// The ack file runs from this end (0, Core) to the sender named in the Source (9, G); its own ack
// attribute is false, and its body wraps the received ChannelMessage, with ack="true", in Ack and
// OriginalMessage.
TEST_F(ChannelMessageTest, AckGoesBackToTheSender) {
  const std::string text = Envelope("id='1,9,G,0,Core' dateTime='d' type='Request' ack='true'",
                                    "<Source><Server name='G' type='UI' id='9'/></Source><Body/>");
  Plant("200803111402591,9,G,0,Core", text);
  std::string received;
  EXPECT_EQ(static_cast<int>(text.size()) + 1, ReceiveAll(core, &received));
  std::vector<std::string> left = Messages();
  ASSERT_EQ(1u, left.size());
  EXPECT_EQ(",0,Core,9,G", left[0].substr(left[0].find(',')));
  const std::string ack = testsupport::ReadFile(MessagePath(left[0]));
  EXPECT_NE(std::string::npos, ack.find("ack=\"false\"")) << ack;
  EXPECT_NE(std::string::npos, ack.find("type=\"Ack\"")) << ack;
  EXPECT_NE(std::string::npos, ack.find("<Target><Server id=\"9\" name=\"G\" type=\"UI\"/></Target>")) << ack;
  EXPECT_NE(std::string::npos, ack.find("</Source><Ack><OriginalMessage><ChannelMessage ack=\"true\"")) << ack;
  EXPECT_NE(std::string::npos, ack.find("<Body/></ChannelMessage></OriginalMessage></Ack></ChannelMessage>")) << ack;
}

// Any value other than the exact text true still lets the message through, but no ack file
// appears.
TEST_F(ChannelMessageTest, AckIsAskedForOnlyByExactlyTrue) {
  for (const char* value : {"TRUE", "1", "yes"}) {
    const std::string text = Envelope(std::string("id='i' dateTime='d' type='Request' ack='") + value + "'", goodSource);
    Plant("200803111402591,9,G,0,Core", text);
    std::string received;
    EXPECT_EQ(static_cast<int>(text.size()) + 1, ReceiveAll(core, &received)) << value;
    EXPECT_TRUE(Messages().empty()) << value;
  }
}

// The first message is accepted and consumed, but its sender name would lead out of the folder, so
// no ack is written anywhere. The process id keeps the probe name apart from other runs.
TEST_F(ChannelMessageTest, AckNeverUsesAnUncheckedOrEarlierSender) {
  // A sender name that would lead the ack's file out of the channel folder.
  // The name is unique to this run, so that nothing else in the shared temporary folder can match it.
  const std::string probe = "ack-escape-probe-" + std::to_string(::getpid());
  const std::string escaping = Envelope("id='i' dateTime='d' type='Request' ack='true'",
                                        "<Source><Server name='../../" + probe + "' type='UI' id='9'/></Source>");
  Plant("200803111402591,9,G,0,Core", escaping);
  std::string received;
  EXPECT_EQ(static_cast<int>(escaping.size()) + 1, ReceiveAll(core, &received));
  EXPECT_TRUE(Messages().empty());
  EXPECT_FALSE(std::filesystem::exists(scratch.Path().parent_path() / probe));
  EXPECT_FALSE(std::filesystem::exists(scratch.Path().parent_path().parent_path() / probe));
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Path()))
    written.push_back(std::filesystem::relative(entry.path(), scratch.Path()).string());
  std::sort(written.begin(), written.end());
  // The root holds only the fixture's two entries, so nothing else was written below it either.
  EXPECT_EQ((std::vector<std::string>{"dvapp.config", "msg"}), written);

  // A first message names its sender; a second names none: no ack goes to the first one's sender.
  Plant("200803111402592,9,G,0,Core", Envelope(goodAttributes, goodSource));
  ASSERT_GT(ReceiveAll(core, &received), 0);
  // Asks for an ack but has no Source; the result shows it is accepted, yet no ack goes to the
  // previous message's sender G.
  const std::string anonymous = Envelope("id='i' dateTime='d' type='Request' ack='true'", "<Body/>");
  Plant("200803111402593,9,G,0,Core", anonymous);
  EXPECT_EQ(static_cast<int>(anonymous.size()) + 1, ReceiveAll(core, &received));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// A message larger than any receiver reads would wait for ever: the send is
// refused with its own result, nothing is placed, and the log says why. A
// message of exactly the bound still goes and arrives whole.
TEST_F(ChannelMessageTest, MessageAboveTheReceiveBoundIsRefusedAtSend) {
  // At a fixed time the envelope's length is known: a body of one more byte
  // makes a message one byte longer.
  gui.SetClock(&FixedClock);
  // With the time fixed, the envelope's length is the same for every send, so the message size
  // grows one for one with the body.
  fixedTime = At(7);
  const auto body = [](std::size_t bytes) { return Body("<Big>" + std::string(bytes, 'b') + "</Big>"); };
  ASSERT_EQ(1, gui.SendToAppServer(body(1).c_str(), "Request", false));
  ASSERT_EQ(1u, Messages().size());
  const std::size_t oneByteMessage = std::filesystem::file_size(MessagePath(Messages()[0]));
  std::string first;
  // Consumed so the folder is empty for the sends that follow.
  ASSERT_GT(ReceiveAll(core, &first), 0);
  // Body bytes that make a message exactly the bound: the size with n bytes is oneByteMessage - 1
  // + n. With a 500-byte one-byte message and a bound of 1000, fill is 501 and gives 1000 bytes.
  const std::size_t fill = FileHandler::maxMessageBytes - oneByteMessage + 1;

  const std::string logPath = scratch / "send.log";
  globalLog.Open(logPath.c_str(), 0, false);
  // One byte over the bound gives -7, places no file and leaves the reason in the log.
  EXPECT_EQ(-7, gui.SendToAppServer(body(fill + 1).c_str(), "Request", false));
  globalLog.Open("", 0, false);
  EXPECT_TRUE(Messages().empty());
  EXPECT_NE(std::string::npos, testsupport::ReadFile(logPath).find("ChannelMessage::Send: Failed - Message too large"));

  ASSERT_EQ(1, gui.SendToAppServer(body(fill).c_str(), "Request", false));
  ASSERT_EQ(1u, Messages().size());
  // The largest allowed message is placed at exactly the bound, and a buffer of the bound plus one
  // receives it whole.
  EXPECT_EQ(std::uintmax_t{FileHandler::maxMessageBytes}, std::filesystem::file_size(MessagePath(Messages()[0])));
  std::vector<char> buffer(FileHandler::maxMessageBytes + 1);
  EXPECT_EQ(static_cast<int>(FileHandler::maxMessageBytes) + 1,
            core.Receive(buffer.data(), static_cast<int>(buffer.size()), 1));
  EXPECT_TRUE(Messages().empty());
}

// No message declares entities: one whose text has a document type with an
// internal subset is consumed as unverifiable, nothing of the subset is used
// and no acknowledgement copies it back; a body of that kind is not sent.
TEST_F(ChannelMessageTest, DocumentTypeWithInternalSubsetIsRefused) {
  testsupport::WriteFile(scratch / "secret.txt", "SECRET");
  // The entity names a file holding known text; the checks cover only results and leftover files.
  const std::string text = "<!DOCTYPE Drovanquist [<!ENTITY leak SYSTEM \"" + (scratch / "secret.txt") +
                           "\">]>" +
                           Envelope("id='i' dateTime='d' type='Request' ack='true'",
                                    std::string(goodSource) + "<Body>&leak;</Body>");
  Plant("200803111402591,9,G,0,Core", text);
  std::string received;
  // Refused as unverifiable and still removed from the folder.
  EXPECT_EQ(-4, ReceiveAll(core, &received));
  EXPECT_TRUE(Messages().empty());

  const std::string body = "<!DOCTYPE Drovanquist [<!ENTITY leak SYSTEM \"" + (scratch / "secret.txt") + "\">]>" +
                           Body("<Body>&leak;</Body>");
  // The same document type in a body gives the result of an unusable body, and nothing is placed.
  EXPECT_EQ(-3, gui.SendToAppServer(body.c_str(), "Request", false));
  EXPECT_TRUE(Messages().empty());
}

// A message nested past the parser's bound, with an acknowledgement asked
// for, is consumed as unverifiable: no walk of it overflows the stack and no
// acknowledgement is built from it.
TEST_F(ChannelMessageTest, DeeplyNestedMessageIsConsumedWithoutAcknowledgement) {
  std::string deep;
  // 100000 levels of <a> with 3 and 4 bytes per tag give about 700000 bytes, more than
  // ReceiveAll's 65536, so a 1 MiB buffer is used.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  for (int i = 0; i < 100000; ++i) deep += "</a>";
  Plant("200803111402591,9,G,0,Core",
        Envelope("id='i' dateTime='d' type='Request' ack='true'", std::string(goodSource) + deep));
  std::vector<char> buffer(1 << 20);
  // -4 with an empty folder means the message was dropped, and no ack file was placed despite
  // ack='true'.
  EXPECT_EQ(-4, core.Receive(buffer.data(), static_cast<int>(buffer.size()), 1));
  EXPECT_TRUE(Messages().empty());
}

}  // namespace

namespace {

// What a send, a receive with its acknowledgement and each failure write to
// the global log, line by line, and the results the callers act on.
TEST_F(ChannelMessageTest, LogNamesEveryStepOfSendAndReceive) {
  const std::string logPath = scratch / "channel.log";
  // Every record below lands in this file until the log is opened on an empty path.
  ASSERT_EQ(1, globalLog.Open(logPath.c_str(), 0, false));
  fixedTime = At(7);
  gui.SetClock(&FixedClock);
  // Both ends share one fixed clock, so the ack's id repeats the sent message's time stamp with
  // sender and target swapped.
  core.SetClock(&FixedClock);
  const std::string body = Body("<x/>");
  const std::string sentId = "200803111402597,0,DrovanquistGUI,0,Core";
  const std::string ackId = "200803111402597,0,Core,0,DrovanquistGUI";

  // The last argument asks the receiver for an acknowledgement.
  ASSERT_EQ(1, gui.SendToAppServer(body.c_str(), "Request", true));
  const std::string sent = testsupport::ReadFile(MessagePath(sentId));
  const int needed = static_cast<int>(sent.size()) + 1;
  // A null buffer with length 5 reports the needed length and logs the insufficient buffer,
  // leaving the message for the next call.
  EXPECT_EQ(needed, core.Receive(nullptr, 5, 1));
  std::string received;
  EXPECT_EQ(needed, ReceiveAll(core, &received));
  // The received text equals the placed file byte for byte.
  EXPECT_EQ(sent, received);
  EXPECT_EQ(std::vector<std::string>{ackId}, Messages());
  const std::string ack = testsupport::ReadFile(MessagePath(ackId));
  // The ack is received at the gui end like any other message addressed to it.
  EXPECT_EQ(static_cast<int>(ack.size()) + 1, ReceiveAll(gui, &received));
  // The acknowledgement's body holds the received ChannelMessage element whole.
  const std::string root = "<Drovanquist>";
  // Strips the root element from the sent text: "<Drovanquist>" is 13 bytes and "</Drovanquist>"
  // 14, so 2 * 13 + 1 = 27 bytes are dropped.
  const std::string ackBody = "<Drovanquist><ChannelMessage><Ack><OriginalMessage>" +
                              sent.substr(root.size(), sent.size() - 2 * root.size() - 1) +
                              "</OriginalMessage></Ack></ChannelMessage></Drovanquist>";
  EXPECT_EQ(0, ReceiveAll(core, &received));

  // These three calls add the failure records for missing arguments, a bad message type and a
  // failed verification.
  EXPECT_EQ(-5, core.Send(" ", "0", "DrovanquistGUI", "UI", "Request", false));
  EXPECT_EQ(-4, core.Send(body.c_str(), "0", "DrovanquistGUI", "UI", "request", false));
  Plant("200803111402591,9,G,0,Core", Envelope(goodAttributes, "<Source><Server name='G' type='UI'/></Source>"));
  EXPECT_EQ(-4, ReceiveAll(core, &received));

  // Without its message folder the channel can neither take nor give.
  std::filesystem::remove_all(MessageDir());
  EXPECT_EQ(-2, ReceiveAll(core, &received));
  EXPECT_EQ(-2, gui.SendToAppServer(body.c_str(), "Response", false));
  globalLog.Open("", 0, false);

  // Each entry must appear whole as one record, time stamp removed, in this order; other records
  // may stand between them.
  const std::vector<std::string> expected = {
      "\r\n### ChannelMessage::SendToAppServer\r\n",
      "\r\n### ChannelMessage::Send: \r\n\tparam = Core:DvCore:Request:1:\r\n" + body + "\r\n",
      "\r\nChannelMessage::Send: MessageType = Request\r\n",
      "\r\nChannelMessage::Send: MessageId = " + sentId + "\r\n",
      "\r\nChannelMessage::Send: Created message = \r\n" + sent + "\r\n",
      "\r\nChannelMessage::Send: Successful\r\n",
      "\r\n### ChannelMessage::Receive \r\n\tparam = <>:5\r\n",
      "\r\nChannelMessage::Receive: Insufficient input buffer length\r\n",
      "\r\n### ChannelMessage::Receive \r\n\tparam = <>:65536\r\n",
      "\r\nChannelMessage::Receive: Received message copied to caller \r\n" + sent + "\r\n",
      "\r\nChannelMessage::Receive: Message archived\r\n",
      "\r\nChannelMessage::Receive: Created ack message\r\n",
      "\r\nChannelMessage::Receive: Decomposed Message\r\n\tid:datetime:type:ack = " + sentId +
          ":2008-03-11 14:02:59.7Z:Request:true\r\n\tTarget id:name:type = 0:DrovanquistGUI:UI\r\n",
      "\r\n### ChannelMessage::Send: \r\n\tparam = DrovanquistGUI:UI:Ack:0:\r\n" + ackBody + "\r\n",
      "\r\nChannelMessage::Send: MessageId = " + ackId + "\r\n",
      "\r\nChannelMessage::Send: Successful\r\n",
      "\r\nChannelMessage::Receive: Success send ack\r\n",
      "\r\nChannelMessage::Receive: Decomposed Message\r\n\tid:datetime:type:ack = " + ackId +
          ":2008-03-11 14:02:59.7Z:Ack:false\r\n\tTarget id:name:type = 0:Core:DvCore\r\n",
      "\r\nChannelMessage::Receive: No message for caller on channel\r\n",
      "\r\nChannelMessage::Send: Failed - Missing Params\r\n",
      "\r\nChannelMessage::Send: Failed. Bad messageType = request\r\n",
      "\r\n\r\nChannelMessage::Receive: Message Verification Failure\r\n",
      "\r\nNativeChannel::PickMessage: Failed to probe channel : " + MessageDir() + "/.\r\n",
      "\r\nChannelMessage::Receive: Failed - NativeChannel\r\n",
      "\r\nNativeChannel::PlaceMessage: Failed FileHandler\r\n",
      "\r\nChannelMessage::Send: Failed - NativeChannel\r\n",
  };
  EXPECT_TRUE(LogHoldsInOrder(logPath, expected));
}

}  // namespace

namespace {

// The line each failure of the message layer and the transport leaves in the
// global log: these lines are what tells a failed setup's cause afterwards.
TEST_F(ChannelMessageTest, LogNamesEachFailureOfTheLayers) {
  const std::string logPath = scratch / "failures.log";
  ASSERT_EQ(1, globalLog.Open(logPath.c_str(), 0, false));
  // A path below a folder that does not exist, so both opening for reading and opening for writing
  // fail.
  const std::string missing = scratch / "missing/m";

  // A body without ChannelMessage makes the build of the message fail; its record names an
  // exception.
  EXPECT_EQ(-3, core.Send("<a><Other/></a>", "0", "DrovanquistGUI", "UI", "Request", false));
  // A comma in the sender name is refused by Send, so the receive succeeds while the ack send
  // fails.
  Plant("200803111402591,9,G,0,Core", Envelope("id='i' dateTime='d' type='Request' ack='true'",
                                               "<Source><Server name='a,b' type='UI' id='9'/></Source>"));
  std::string received;
  EXPECT_GT(ReceiveAll(core, &received), 0);
  // A zero-length buffer reports more than one byte needed and logs the short buffer.
  EXPECT_GT(gui.GetArchiveDirectory(nullptr, 0), 1);

  NativeChannel transport;
  // A configuration without the expected elements makes the transport's Init fail with -2.
  EXPECT_EQ(-2, transport.Init("<Other/>"));
  NativeChannel server;
  ASSERT_EQ(1, server.Init(testsupport::CoreConfiguration(Root()).c_str()));
  // A Target Server without a type gives the transport no folder to place the message in.
  EXPECT_EQ(-2, server.PlaceMessage("1,0,Core,0,DrovanquistGUI", "<a><Target><Server name='x'/></Target></a>"));
  // One byte past the bound, so the pick fails on reading the file.
  Plant("200803111402592,0,DrovanquistGUI,0,Core", std::string(FileHandler::maxMessageBytes + 1, 'x'));
  CountedString text;
  EXPECT_EQ(-2, server.PickMessage("0", "Core", text, 1));
  // Removed so that the next pick can only find the small message.
  std::filesystem::remove(MessagePath("200803111402592,0,DrovanquistGUI,0,Core"));
  Plant("200803111402593,0,DrovanquistGUI,0,Core", "<m/>");
  ASSERT_EQ(1, server.PickMessage("0", "Core", text, 1));
  // The file vanishes between the pick and the archive, so archiving fails with -3 in the file
  // layer.
  std::filesystem::remove(MessagePath("200803111402593,0,DrovanquistGUI,0,Core"));  // gone before it is archived
  EXPECT_EQ(-3, server.ArchiveMessage(""));

  FileHandler files;
  EXPECT_EQ(-1, files.ReadIn(missing.c_str(), text));
  EXPECT_EQ(-1, files.WriteOut(missing.c_str(), "<a/>"));
  globalLog.Open("", 0, false);

  const std::vector<std::string> expected = {
      "\r\nChannelMessage::Send: Failed - Exception while creating message\r\n",
      "\r\nChannelMessage::Receive: Failed send ack\r\n",
      "\r\nChannelMessage::GetArchiveDirectory: Insufficient input buffer length\r\n",
      "\r\nNativeChannel::Init: Failed - Exception while reading input params\r\n",
      "\r\nNativeChannel::PlaceMessage: Failed to find target-type dir\r\n",
      "\r\nNativeChannel::PickMessage: Failed to read file from channel\r\n",
      "\r\nNativeChannel::ArchiveMessage: Failed FileHandler\r\n",
      "\r\nFileHandler::ReadIn: Failed to open source file : " + missing + "\r\n",
  };
  // WriteOut's record is checked separately below because its end holds a reason text given by the
  // system.
  EXPECT_TRUE(LogHoldsInOrder(logPath, expected));
  // The reason the system gives follows the path.
  EXPECT_NE(std::string::npos,
            testsupport::ReadFile(logPath).find("\r\nFileHandler::WriteOut: Failed to open file: " + missing + " ("));
}

}  // namespace
