#include "common/NativeChannel.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ChannelFixture.h"
#include "common/DomHelper.h"

namespace {

using testsupport::CoreConfiguration;
using testsupport::GuiConfiguration;

class NativeChannelTest : public ChannelFixture {
 protected:
  void SetUp() override {
    ChannelFixture::SetUp();
    ASSERT_EQ(1, core.Init(CoreConfiguration(Root()).c_str()));
    ASSERT_EQ(1, gui.Init(GuiConfiguration(Root()).c_str()));
  }
  // Gives the named files one and the same last-write time.
  void SameTime(const std::vector<std::string>& names) const {
    const auto when = std::filesystem::last_write_time(MessagePath(names.front()));
    for (const std::string& name : names) std::filesystem::last_write_time(MessagePath(name), when);
  }
  NativeChannel core;
  NativeChannel gui;
};

TEST_F(NativeChannelTest, InitReadsTransportValuesAndRole) {
  NativeChannel end;
  CountedString path;
  EXPECT_EQ(-1, end.GetArchiveDirectory(path));
  EXPECT_EQ(1, end.Init("<x><ChannelPortal><ControlChannel parentDir=' C:\\x ' inDir='msg' outDir='msg' "
                        "archiveDir='old'/><AppServer type='DvCore'/><Server type='UI'/></ChannelPortal></x>"));
  ASSERT_EQ(1, end.GetArchiveDirectory(path));
  EXPECT_STREQ("C:/x/UI/old/", path.CStr());  // a client needs no clientType: it becomes "fake"

  ASSERT_EQ(1, core.GetArchiveDirectory(path));
  EXPECT_EQ(Root() + "/GuiComponent/todelete/", path.CStr());

  // Only the first three of these elements count: a later Server changes nothing.
  EXPECT_EQ(1, end.Init("<ChannelPortal><ControlChannel parentDir='p' inDir='i' outDir='o' archiveDir='a'/>"
                        "<AppServer type='A'/><Server type='B'/><Server type='A' clientType='C'/></ChannelPortal>"));
  ASSERT_EQ(1, end.GetArchiveDirectory(path));
  EXPECT_STREQ("p/B/a/", path.CStr());
  // The server's first kind of client names its archive, without the blanks around it.
  EXPECT_EQ(1, end.Init("<ChannelPortal><ControlChannel parentDir='p' inDir='i' outDir='o' archiveDir='a'/>"
                        "<AppServer type='A'/><Server type='A' clientType=' C , D'/></ChannelPortal>"));
  ASSERT_EQ(1, end.GetArchiveDirectory(path));
  EXPECT_STREQ("p/C/a/", path.CStr());

  EXPECT_EQ(-1, end.Init("<ChannelPortal><ControlChannel parentDir='p' inDir='' outDir='o' archiveDir='a'/>"
                         "<AppServer type='A'/><Server type='B'/></ChannelPortal>"));
  EXPECT_EQ(-1, end.Init("<ChannelPortal><ControlChannel parentDir='p' inDir='i' outDir='o' archiveDir='a'/>"
                         "<AppServer type='A'/><Server type='A'/></ChannelPortal>"));  // server without clientType
  EXPECT_EQ(-2, end.Init("<ChannelPortal><ControlChannel"));
  EXPECT_EQ(-2, end.Init("<Other/>"));
  EXPECT_EQ(-1, end.PlaceMessage("x", "<a/>"));  // a failed Init leaves the end unusable
}

// The message layer hands over the configuration document it read already.
TEST_F(NativeChannelTest, InitTakesADocumentReadAlready) {
  DomHelper dom;
  DomDocument document = dom.ParseText(CoreConfiguration(Root()).c_str());
  NativeChannel end;
  ASSERT_EQ(1, end.Init(document.get()));
  CountedString path;
  ASSERT_EQ(1, end.GetArchiveDirectory(path));
  EXPECT_EQ(Root() + "/GuiComponent/todelete/", path.CStr());
  EXPECT_EQ(-2, end.Init(static_cast<const xercesc::DOMDocument*>(nullptr)));
  EXPECT_EQ(-1, end.GetArchiveDirectory(path));
}

TEST_F(NativeChannelTest, PicksOnlyFilesAddressedToThisEnd) {
  CountedString text;
  EXPECT_EQ(0, core.PickMessage("0", "Core", text, 1));
  Plant("200803111402591,0,DrovanquistGUI,0,Other", "<other/>");
  Plant("200803111402592,0,DrovanquistGUI,5,Core", "<id5/>");
  std::filesystem::create_directory(MessagePath("200803111402590,0,DrovanquistGUI,0,Core"));
  EXPECT_EQ(0, core.PickMessage("0", "Core", text, 1));

  // Without the flag, messages for any end of the name (receiver id "0") count too.
  NativeChannel five;
  ASSERT_EQ(1, five.Init(CoreConfiguration(Root()).c_str()));
  Plant("200803111402593,0,DrovanquistGUI,0,core", "<any/>", 5);
  EXPECT_EQ(1, five.PickMessage("5", "Core", text, 1));
  EXPECT_STREQ("<id5/>", text.CStr());
  ASSERT_EQ(1, five.ArchiveMessage(""));
  EXPECT_EQ(0, five.PickMessage("5", "Core", text, 1));
  EXPECT_EQ(1, five.PickMessage("5", "Core", text, 0));
  EXPECT_STREQ("<any/>", text.CStr());
}

// An application server searches once for each kind of client it serves; a
// list without any kind (only separators and blanks) serves no one.
TEST_F(NativeChannelTest, ServerThatNamesNoKindOfClientReceivesNothing) {
  NativeChannel server;
  const std::string configuration = "<ChannelPortal><ControlChannel parentDir='" + Root() +
                                    "' inDir='msg' outDir='msg' archiveDir='a'/><AppServer type='DvCore'/>"
                                    "<Server type='DvCore' clientType=' , \t,'/></ChannelPortal>";
  ASSERT_EQ(1, server.Init(configuration.c_str()));
  Plant("200803111402591,0,DrovanquistGUI,0,Core", "<m/>");
  CountedString text;
  EXPECT_EQ(0, server.PickMessage("0", "Core", text, 1));
  EXPECT_EQ(0, server.PickMessage("0", "Core", text, 0));
  EXPECT_EQ(0, text.length);
  EXPECT_EQ(1, core.PickMessage("0", "Core", text, 1));  // one kind is enough
  EXPECT_STREQ("<m/>", text.CStr());
}

TEST_F(NativeChannelTest, MissingDirectoryIsReported) {
  std::filesystem::remove_all(MessageDir());
  CountedString text;
  EXPECT_EQ(-3, core.PickMessage("0", "Core", text, 1));
  NativeChannel unset;
  EXPECT_EQ(-1, unset.PickMessage("0", "Core", text, 1));
}

TEST_F(NativeChannelTest, OldestByWriteTimeThenSendingTimeThenName) {
  // Same write time: the milliseconds of the id decide, read as numbers (15 before 123).
  Plant("20080311140259123,0,DrovanquistGUI,0,Core", "<ms123/>");
  Plant("2008031114025915,0,DrovanquistGUI,0,Core", "<ms15/>");
  Plant("2008031114025915,7,DrovanquistGUI,0,Core", "<ms15b/>");
  SameTime({"20080311140259123,0,DrovanquistGUI,0,Core", "2008031114025915,0,DrovanquistGUI,0,Core",
            "2008031114025915,7,DrovanquistGUI,0,Core"});
  // An earlier write time wins over any name.
  Plant("20090101000000999,0,DrovanquistGUI,0,Core", "<oldest/>", 10);

  std::vector<std::string> order;
  CountedString text;
  while (core.PickMessage("0", "Core", text, 1) == 1) {
    order.push_back(text.CStr());
    ASSERT_EQ(1, core.ArchiveMessage(""));
  }
  EXPECT_EQ((std::vector<std::string>{"<oldest/>", "<ms15/>", "<ms15b/>", "<ms123/>"}), order);
}

// The first message was written while the clock stood an hour ahead; the
// clock has been set back since. The second must still come after it.
TEST_F(NativeChannelTest, ASenderKeepsItsOrderWhenTheClockIsSetBack) {
  const std::string first = "200803111500000,0,DrovanquistGUI,0,Core";
  ASSERT_EQ(1, gui.PlaceMessage(first.c_str(), "<first/>"));
  Age(first, -3600);
  ASSERT_EQ(1, gui.PlaceMessage("200803111400000,0,DrovanquistGUI,0,Core", "<second/>"));
  ASSERT_EQ(1, gui.PlaceMessage("200803111400001,0,DrovanquistGUI,0,Core", "<third/>"));

  std::vector<std::string> order;
  CountedString text;
  while (core.PickMessage("0", "Core", text, 1) == 1) {
    order.push_back(text.CStr());
    ASSERT_EQ(1, core.ArchiveMessage(""));
  }
  EXPECT_EQ((std::vector<std::string>{"<first/>", "<second/>", "<third/>"}), order);
}

TEST_F(NativeChannelTest, FindOldestFileSkipsWhatIsNoRegularFile) {
  Plant("20080311140259123,0,DrovanquistGUI,0,Core", "<m/>");
  std::filesystem::create_directory(MessagePath("20080311140259100,0,DrovanquistGUI,0,Core"));
  std::filesystem::create_symlink(MessagePath("20080311140259123,0,DrovanquistGUI,0,Core"),
                                  MessagePath("20080311140259101,0,DrovanquistGUI,0,Core"));
  ASSERT_EQ(0, ::mkfifo(MessagePath("20080311140259102,0,DrovanquistGUI,0,Core").c_str(), 0600));
  for (const char* name : {"20080311140259100,0,DrovanquistGUI,0,Core", "20080311140259102,0,DrovanquistGUI,0,Core"})
    Age(name, 60);
  EXPECT_STREQ("20080311140259123,0,DrovanquistGUI,0,Core",
               core.FindOldestFile(MessageDir().c_str(), "*,*,*,0,Core").CStr());
  EXPECT_STREQ("", core.FindOldestFile(MessageDir().c_str(), "*,*,*,0,Nobody").CStr());
}

TEST_F(NativeChannelTest, ArchiveRemovesThePickedFile) {
  EXPECT_EQ(-2, core.ArchiveMessage(""));
  Plant("200803111402591,0,DrovanquistGUI,0,Core", "<m/>");
  CountedString text;
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_EQ(1, core.ArchiveMessage(""));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(-3, core.ArchiveMessage(""));
  NativeChannel unset;
  EXPECT_EQ(-1, unset.ArchiveMessage("x"));
}

TEST_F(NativeChannelTest, ApplicationServerPlacesOnlyAddressedMessages) {
  const char* untyped = "<Drovanquist><ChannelMessage><Target><Server name='x'/></Target></ChannelMessage></Drovanquist>";
  EXPECT_EQ(-2, core.PlaceMessage("1,0,Core,0,DrovanquistGUI", untyped));
  EXPECT_EQ(-2, core.PlaceMessage("1,0,Core,0,DrovanquistGUI", "<not well formed"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(1, gui.PlaceMessage("1,0,DrovanquistGUI,0,Core", untyped));
  EXPECT_EQ(1, core.PlaceMessage("2,0,Core,0,DrovanquistGUI",
                                 "<a><Target><Server type=' UI '/></Target></a>"));
  EXPECT_EQ((std::vector<std::string>{"1,0,DrovanquistGUI,0,Core", "2,0,Core,0,DrovanquistGUI"}), Messages());
}

// The message layer names the target type of the envelope it built: the
// server end then takes it as given and does not read the text again.
TEST_F(NativeChannelTest, EnvelopeIsPlacedByTheTargetTypeItsBuilderNames) {
  EXPECT_EQ(-2, core.PlaceEnvelope("1,0,Core,0,DrovanquistGUI", "<a><Target><Server type='UI'/></Target></a>", " \t"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(1, core.PlaceEnvelope("2,0,Core,0,DrovanquistGUI", "<a/>", "UI"));
  EXPECT_EQ(1, gui.PlaceEnvelope("3,0,DrovanquistGUI,0,Core", "<a/>", ""));  // a client needs no type
  EXPECT_EQ((std::vector<std::string>{"2,0,Core,0,DrovanquistGUI", "3,0,DrovanquistGUI,0,Core"}), Messages());
  NativeChannel unset;
  EXPECT_EQ(-1, unset.PlaceEnvelope("4,0,Core,0,DrovanquistGUI", "<a/>", "UI"));
}

TEST_F(NativeChannelTest, PlacingNeverReplacesAWaitingMessage) {
  EXPECT_EQ(1, gui.PlaceMessage("200803111402591,0,DrovanquistGUI,0,Core", "<first/>"));
  EXPECT_EQ(-3, gui.PlaceMessage("200803111402591,0,DrovanquistGUI,0,Core", "<second/>"));
  EXPECT_EQ("<first/>", testsupport::ReadFile(MessagePath("200803111402591,0,DrovanquistGUI,0,Core")));
  EXPECT_EQ(1u, Messages().size());  // no temporary left behind
  struct stat st;
  ASSERT_EQ(0, ::stat(MessagePath("200803111402591,0,DrovanquistGUI,0,Core").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(NativeChannelTest, UnreadableOldestFileDoesNotHoldBackTheNext) {
  Plant("200803111402591,0,DrovanquistGUI,0,Core", std::string(FileHandler::maxMessageBytes + 1, 'x'), 10);
  Plant("200803111402592,0,DrovanquistGUI,0,Core", "<next/>");
  CountedString text;
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<next/>", text.CStr());
  ASSERT_EQ(1, core.ArchiveMessage(""));
  EXPECT_EQ(-2, core.PickMessage("0", "Core", text, 1));  // only the oversized file is left
}

TEST_F(NativeChannelTest, EveryUnreadableFileIsPassedOverInTurnWithinItsSearch) {
  const std::string tooLarge(FileHandler::maxMessageBytes + 1, 'x');
  Plant("200803111402591,0,DrovanquistGUI,5,Core", tooLarge, 30);
  Plant("200803111402592,0,DrovanquistGUI,5,Core", tooLarge, 20);
  Plant("200803111402593,0,DrovanquistGUI,0,Core", "<for any end/>", 40);
  NativeChannel five;
  ASSERT_EQ(1, five.Init(CoreConfiguration(Root()).c_str()));
  CountedString text;
  // The search for id 5 found files: it does not fall back to id "0" when
  // none of them can be read.
  EXPECT_EQ(-2, five.PickMessage("5", "Core", text, 0));
  Plant("200803111402594,0,DrovanquistGUI,5,Core", "<readable/>", 10);
  ASSERT_EQ(1, five.PickMessage("5", "Core", text, 0));
  EXPECT_STREQ("<readable/>", text.CStr());
  ASSERT_EQ(1, five.ArchiveMessage(""));
  EXPECT_EQ(3u, Messages().size());  // the unreadable files stay
}

// The files behind unreadable ones are tried oldest first, whatever order
// their names or the listing give them, and a file delivered already is never
// among them.
TEST_F(NativeChannelTest, FilesBehindUnreadableOnesAreTriedOldestFirst) {
  const std::string tooLarge(FileHandler::maxMessageBytes + 1, 'x');
  Plant("200803111402591,0,DrovanquistGUI,0,Core", tooLarge, 60);
  Plant("200803111402592,0,DrovanquistGUI,0,Core", tooLarge, 50);
  Plant("200803111402593,0,DrovanquistGUI,0,Core", "<newest/>", 10);
  Plant("200803111402594,0,DrovanquistGUI,0,Core", tooLarge, 40);
  Plant("200803111402595,0,DrovanquistGUI,0,Core", "<older/>", 30);
  Plant("200803111402596,0,DrovanquistGUI,0,Core", "<middle/>", 20);
  CountedString text;
  std::vector<std::string> picked;
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
    picked.push_back(text.CStr());
    ASSERT_EQ(1, core.ArchiveMessage(""));
  }
  EXPECT_EQ((std::vector<std::string>{"<older/>", "<middle/>", "<newest/>"}), picked);
  EXPECT_EQ(-2, core.PickMessage("0", "Core", text, 1));
  EXPECT_EQ(3u, Messages().size());  // the unreadable files stay
}

// Makes a file impossible to delete: a directory without write access for an
// ordinary user, the immutable flag for the superuser. False when neither works here.
bool MakeUndeletable(const std::string& dir, const std::string& file) {
  if (::geteuid() != 0) return ::chmod(dir.c_str(), 0500) == 0;
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags |= FS_IMMUTABLE_FL, true) &&
              ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return done;
}

void MakeDeletable(const std::string& dir, const std::string& file) {
  ::chmod(dir.c_str(), 0700);
  int fd = ::open(file.c_str(), O_RDONLY);
  if (fd < 0) return;
  int flags = 0;
  if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
    flags &= ~FS_IMMUTABLE_FL;
    ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  ::close(fd);
}

TEST_F(NativeChannelTest, MessageThatCannotBeRemovedIsNotPickedAgain) {
  const std::string name = "200803111402591,0,DrovanquistGUI,0,Core";
  Plant(name, "<once/>", 30);
  if (!MakeUndeletable(MessageDir(), MessagePath(name))) GTEST_SKIP() << "cannot make a file undeletable here";
  CountedString text;
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_EQ(-3, core.ArchiveMessage(""));
  EXPECT_EQ(0, core.PickMessage("0", "Core", text, 1));
  MakeDeletable(MessageDir(), MessagePath(name));

  // Behind a file that cannot be read comes the next one that can, never the
  // message handed on already.
  Plant("200803111402592,0,DrovanquistGUI,0,Core", std::string(FileHandler::maxMessageBytes + 1, 'x'), 20);
  Plant("200803111402593,0,DrovanquistGUI,0,Core", "<next/>", 10);
  if (!MakeUndeletable(MessageDir(), MessagePath(name))) GTEST_SKIP() << "cannot make a file undeletable here";
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<next/>", text.CStr());
  MakeDeletable(MessageDir(), MessagePath(name));
}

}  // namespace

namespace {

// A receiver reads the last-write time of a waiting file once; a new file
// renamed into place under the same name must still be placed by its own time.
TEST_F(NativeChannelTest, FileReplacedUnderTheSameNameIsOrderedByItsOwnTime) {
  const std::string first = "200803111402591,0,DrovanquistGUI,0,Core";
  const std::string second = "200803111402592,0,DrovanquistGUI,0,Core";
  Plant(first, "<first/>", 20);
  Plant(second, "<second/>", 10);
  CountedString text;
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<first/>", text.CStr());

  // Written beside it and renamed onto it: a new file, newer than the other.
  Plant("replacement", "<replaced/>");
  std::filesystem::rename(MessagePath("replacement"), MessagePath(first));
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<second/>", text.CStr());
  ASSERT_EQ(1, core.ArchiveMessage(""));
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<replaced/>", text.CStr());
}

// A file archived is forgotten: the same file linked back under its name (its
// inode number again, as a new file may get it) is ordered by its own time.
TEST_F(NativeChannelTest, FileBackUnderAnArchivedNameAndInodeIsOrderedByItsOwnTime) {
  const std::string first = "200803111402591,0,DrovanquistGUI,0,Core";
  Plant(first, "<first/>");
  const std::string kept = scratch / "kept";
  ASSERT_EQ(0, ::link(MessagePath(first).c_str(), kept.c_str()));
  CountedString text;
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  ASSERT_EQ(1, core.ArchiveMessage(""));

  Plant("200803111402592,0,DrovanquistGUI,0,Core", "<second/>", 20);
  std::filesystem::last_write_time(kept, std::filesystem::last_write_time(kept) - std::chrono::seconds(30));
  ASSERT_EQ(0, ::link(kept.c_str(), MessagePath(first).c_str()));
  ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1));
  EXPECT_STREQ("<first/>", text.CStr());
}

// Many picks over a folder whose files come and go: each pick finds the
// oldest of those waiting now, never one that is gone.
TEST_F(NativeChannelTest, PicksFollowFilesThatComeAndGo) {
  CountedString text;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 40; ++i)
      Plant("20080311140259" + std::to_string(100 + i) + "," + std::to_string(round) + ",DrovanquistGUI,0,Core",
            "<m" + std::to_string(i) + "/>", 100 - i);
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(1, core.PickMessage("0", "Core", text, 1)) << round << " " << i;
      EXPECT_EQ("<m" + std::to_string(i) + "/>", std::string(text.CStr()));
      ASSERT_EQ(1, core.ArchiveMessage(""));
    }
    EXPECT_EQ(0, core.PickMessage("0", "Core", text, 1));
  }
}

}  // namespace
