// Process environment variables.
#pragma once
#include <string>

namespace platform {

// True and the value when the variable is set (possibly to "").
bool GetEnv(const std::string& name, std::string* value);
// As GetEnv, for a name as Windows reads it: looked up as written first, then
// without regard to the case of its ASCII letters (Windows names ignore case).
bool GetEnvIgnoringCase(const std::string& name, std::string* value);
// The value, or fallback when the variable is unset.
std::string GetEnvOr(const std::string& name, const std::string& fallback = std::string());
// Sets the variable for this process and the children it starts.
bool SetEnv(const std::string& name, const std::string& value);
bool UnsetEnv(const std::string& name);

}  // namespace platform
