// The real engine on a copy of the sample medium, started with "--launch", with
// the driven test build of the wizard in the medium's rovovoz/ folder: the
// wizard's screens are answered by a script (ScriptedModalDriver.h), the
// installs go through the Msiexec stand-in into a machine state of the test's
// own. Test code only.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/InstalledProducts.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SampleMedium.h"
#include "tests/support/ScratchFolder.h"

namespace wizardtest {

class EngineOnMedium {
 public:
  // name: the run's pictures go to build/test-screens/<name>/.
  explicit EngineOnMedium(const std::string& name) : shots(std::string(QUENMARK_BIN_DIR) + "/../test-screens/" + name) {
    namespace fs = std::filesystem;
    testsupport::CopySampleMedium(Medium());
    fs::remove(Medium() + "/rovovoz/brimlake");
    fs::create_symlink(std::string(QUENMARK_BIN_DIR) + "/brimlake-driven", Medium() + "/rovovoz/brimlake");
    for (const char* folder : {"install/WorkArea", "machine", "temp", "logbase", "out"})
      fs::create_directories(scratch.Path() / folder);
    fs::remove_all(shots);
  }

  std::string Medium() const { return scratch / "medium"; }
  std::string Folder(const std::string& name) const { return scratch / name; }

  // Replaces a text of the medium's configuration; false when it is not there.
  bool EditMedia(const std::string& from, const std::string& to) {
    std::string text = testsupport::ReadFile(Medium() + "/mediaconfig.xml");
    const std::size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    testsupport::WriteFile(Medium() + "/mediaconfig.xml", text);
    return true;
  }

  // Puts the product with this code name before the other products of the
  // medium's configuration, which stay in their order; false when no product
  // has that code name. The wizard offers the first product on its welcome screen.
  bool PutProductFirst(const std::string& codeName) {
    const MediaProducts media = ReadProducts();
    const std::size_t at = media.Find(codeName);
    if (at == std::string::npos) return false;
    std::string text = media.head + media.blocks[at];
    for (std::size_t i = 0, next = 0; i < media.blocks.size(); ++i) {
      if (i == at) continue;
      text += media.separators[next++] + media.blocks[i];
    }
    testsupport::WriteFile(Medium() + "/mediaconfig.xml", text + media.tail);
    return true;
  }
  // Leaves only the product with this code name in the medium's configuration
  // (the wizard then names its screens after it); false when no product has it.
  bool KeepOnlyProduct(const std::string& codeName) {
    const MediaProducts media = ReadProducts();
    const std::size_t at = media.Find(codeName);
    if (at == std::string::npos) return false;
    testsupport::WriteFile(Medium() + "/mediaconfig.xml", media.head + media.blocks[at] + media.tail);
    return true;
  }

  // Runs the engine until it ends, the wizard answered by script; its exit status.
  int Run(const std::string& script) {
    testsupport::WriteFile(scratch / "script.txt", script);
    testsupport::ProgramRun engine;
    engine.program = Medium() + "/bin/pranzel";
    engine.argv0 = "bin/pranzel";
    engine.arguments = {"--launch"};
    engine.workingFolder = Medium();
    engine.environment = {
        {"CHANNEL_INSTALLDIR", scratch / "install"},   {"QUENMARK_MACHINE_ROOT", scratch / "machine"},
        {"QUENMARK_LOG_BASE", scratch / "logbase"},    {"TEMP", scratch / "temp"},
        {"QUENMARK_WIZARD_SCRIPT", scratch / "script.txt"}, {"QUENMARK_WIZARD_RECORD", scratch / "record.txt"},
        {"QUENMARK_WIZARD_SHOTS", shots},              {"QT_QPA_PLATFORM", "offscreen"},
        {"PROCESSOR_ARCHITECTURE", "AMD64"},
    };
    engine.unsetEnvironment = {"CHANNEL_PATH", "PROCESSOR_ARCHITEW6432"};
    return engine.Run().exitStatus;
  }

  // What the driver recorded, as it wrote it: one entry a line.
  std::string RecordText() const { return testsupport::ReadFile(scratch / "record.txt"); }
  std::vector<std::string> Record() const {
    std::vector<std::string> lines;
    std::istringstream in(RecordText());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The recorded lines that start with prefix, in order.
  std::vector<std::string> Recorded(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : Record())
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    return lines;
  }

  // Whether the installed-products store of the run holds the product code.
  bool Installed(const std::string& code) const {
    return testsupport::ListedProducts(scratch / "machine").find("product " + code) != std::string::npos;
  }

  std::string EngineLog() const { return testsupport::ReadFile(scratch / "install/WorkArea/dvcore.log"); }

 private:
  // The medium's configuration cut at its products: the text before the
  // first "<Product>", each product up to its "</Product>", the text between
  // two products and the text after the last.
  struct MediaProducts {
    std::string head;
    std::vector<std::string> blocks;
    std::vector<std::string> separators;
    std::string tail;

    // The product whose first CodeName (its own, before any tool's) is codeName.
    std::size_t Find(const std::string& codeName) const {
      const std::string own = "<CodeName>" + codeName + "</CodeName>";
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::size_t name = blocks[i].find("<CodeName>");
        if (name != std::string::npos && blocks[i].compare(name, own.size(), own) == 0) return i;
      }
      return std::string::npos;
    }
  };

  MediaProducts ReadProducts() const {
    const std::string text = testsupport::ReadFile(Medium() + "/mediaconfig.xml");
    const std::string close = "</Product>";
    MediaProducts media;
    std::size_t end = 0;
    for (std::size_t start = text.find("<Product>"); start != std::string::npos; start = text.find("<Product>", end)) {
      const std::size_t closing = text.find(close, start);
      if (closing == std::string::npos) break;
      if (media.blocks.empty())
        media.head = text.substr(0, start);
      else
        media.separators.push_back(text.substr(end, start - end));
      end = closing + close.size();
      media.blocks.push_back(text.substr(start, end - start));
    }
    media.tail = text.substr(end);
    return media;
  }

  testsupport::ScratchFolder scratch;
  std::string shots;
};

}  // namespace wizardtest
