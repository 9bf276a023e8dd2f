/*
 * Maps an error code to its message text. The runtime's own codes come from a fixed table built
 * once, and any other code is passed to the platform layer, whose answer is returned as is.
 */
#include "platform/installer/ErrorText.h"

#include <map>

#include "platform/SystemError.h"

namespace installer {

bool ErrorText::Lookup(DWORD code, std::string* text) {
  // Built on the first call and shared afterwards. A code listed here never reaches the platform
  // layer, so the text here is the one returned for it.
  static const std::map<DWORD, const char*> kTexts = {
      {0, "The operation completed successfully."},
      {1, "Incorrect function."},
      {2, "The system cannot find the file specified."},
      {3, "The system cannot find the path specified."},
      {5, "Access is denied."},
      {6, "The handle is invalid."},
      {8, "Not enough memory resources are available to process this command."},
      {13, "The data is invalid."},
      {87, "The parameter is incorrect."},
      {110, "The system cannot open the device or file specified."},
      {234, "More data is available."},
      {259, "No more data is available."},
      {267, "The directory name is invalid."},
      {1460, "This operation returned because the timeout period expired."},
      {1602, "User cancelled installation."},
      {1603, "Fatal error during installation."},
      {1604, "Installation suspended, incomplete."},
      {1605, "This action is only valid for products that are currently installed."},
      {1607, "Component not used on this computer."},
      {1608, "Unknown property."},
      {1609, "Handle is in an invalid state."},
      {1610, "The configuration data for this product is corrupt.  Contact your support personnel."},
      {1615, "SQL query syntax invalid or unsupported."},
      {1619, "This installation package could not be opened."},
      {1626, "Function could not be executed."},
      {1627, "Function failed during execution."},
      {1631, "The installer service failed to start."},
      {1804, "The specified datatype is invalid."},
  };
  // Code 1603, for example, gives "Fatal error during installation." followed by "\r\n". On a miss
  // in this table, *text is left to the platform call; the "\r\n" is added only to texts from this
  // table.
  auto found = kTexts.find(code);
  // The file-call codes have their texts in the platform layer.
  if (found == kTexts.end()) return platform::SystemErrorText(code, text);
  *text = std::string(found->second) + "\r\n";
  return true;
}

}  // namespace installer
