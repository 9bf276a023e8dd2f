// MediaCatalog: finds a product or a tool of the media configuration by its
// CodeName. The engine takes only code names from the user interface's
// replies; what it runs, waits on or copies comes from here, never from a
// reply.
#pragma once

#include <functional>

#include "common/CountedString.h"

// What the engine needs of a product to install it.
struct MediaProduct {
  CountedString codeName;
  CountedString displayName;
  CountedString installer;
  CountedString productCodes;  // InstallerProductCode: codes separated by ","
  CountedString version;
  CountedString waitObjectName;
};

// What the engine needs of a tool to install or save it.
struct MediaTool {
  CountedString codeName;
  CountedString installer;  // the installer command, or for a save-type tool the file to copy
  CountedString productCodes;
  CountedString version;
  CountedString waitObjectName;
  bool toSave = false;  // ToolType "file", else the type attribute "Save" (any letter case)
};

class MediaCatalog {
 public:
  // Whether a Tool is a file to save, as both runs decide it: its ToolType,
  // when not blank, decides ("File" in any letter case, blanks and tabs
  // around it ignored); otherwise its type attribute does ("Save" in any
  // letter case, blanks and tabs around it ignored).
  static bool IsSaveTool(const CountedString& typeAttribute, CountedString toolType);

  static constexpr int kFound = 1;
  static constexpr int kUnknown = 0;      // no product or tool of that code name
  static constexpr int kNotReadable = -1;  // the text is not well-formed XML

  // The product whose CodeName equals codeName (exactly): the first Product
  // element of the text and its following siblings are searched. A child that
  // stands twice gives its last value.
  static int FindProduct(const CountedString& mediaConfigText, const CountedString& codeName, MediaProduct& out);
  // The first product for which match gives true, searched as above (out is
  // that product only when it is found).
  static int FindProduct(const CountedString& mediaConfigText, const std::function<bool(const MediaProduct&)>& match,
                         MediaProduct& out);
  // The tool whose CodeName equals toolCodeName among the tools of the product
  // named productCodeName, or of every product when allProducts is true.
  static int FindTool(const CountedString& mediaConfigText, const CountedString& productCodeName, bool allProducts,
                      const CountedString& toolCodeName, MediaTool& out);
};
