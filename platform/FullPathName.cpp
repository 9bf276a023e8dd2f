#include "platform/FullPathName.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

#include "platform/SystemError.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsDriveForm(const std::string& name) {
  return name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':';
}

// The components of text after "." and ".." are resolved; ".." at the root
// stays at the root, as it does on the system.
void AppendComponents(const std::string& text, std::vector<std::string>* components) {
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = start;
    while (end < text.size() && !IsSeparator(text[end])) ++end;
    const std::string component = text.substr(start, end - start);
    if (component == "..") {
      if (!components->empty()) components->pop_back();
    } else if (!component.empty() && component != ".") {
      components->push_back(component);
    }
    start = end + 1;
  }
}

// True when the name's last component is a separator: the full path keeps it,
// unless nothing but the root is left.
bool EndsWithSeparator(const std::string& name) { return !name.empty() && IsSeparator(name.back()); }

void Assemble(const std::string& root, const std::vector<std::string>& components, char separator,
              bool trailingSeparator, FullPathNameResult* result) {
  std::string path = root;
  std::size_t filePart = std::string::npos;
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) path += separator;
    filePart = path.size();
    path += components[i];
  }
  if (trailingSeparator && !components.empty()) {
    path += separator;
    filePart = std::string::npos;
  }
  result->path = path;
  result->filePart = filePart;
}

bool CurrentDirectoryOf(std::string* directory) {
  std::vector<char> buffer(4096);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      SetLastErrorFromErrno(errno);
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  *directory = buffer.data();
  return true;
}

}  // namespace

bool FullPathName(const std::string& name, FullPathNameResult* result) {
  if (name.empty()) {
    SetLastError(kErrorInvalidName);
    return false;
  }
  std::vector<std::string> components;
  if (IsDriveForm(name)) {
    const std::string root = name.substr(0, 2) + "\\";
    AppendComponents(name.substr(2), &components);
    Assemble(root, components, '\\', EndsWithSeparator(name), result);
    return true;
  }
  if (!IsSeparator(name[0])) {
    std::string current;
    if (!CurrentDirectoryOf(&current)) return false;
    AppendComponents(current, &components);
  }
  AppendComponents(name, &components);
  Assemble("/", components, '/', EndsWithSeparator(name), result);
  return true;
}

}  // namespace platform
