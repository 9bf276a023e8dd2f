// The names of the UI messages between the engine and the user interface, and
// what every message shares: the type attribute and the channel wrapper. Both
// sides compare names exactly (whole text, letter case included).
#pragma once

namespace uimsg {

constexpr const char* kType = "DvUiCommunication";

constexpr const char* kInitializeUI = "InitializeUI";
constexpr const char* kProductDisplay = "ProductDisplay";
constexpr const char* kProductSelection = "ProductSelection";
constexpr const char* kProductInstallationStart = "ProductInstallationStart";
constexpr const char* kToolDisplay = "ToolDisplay";
constexpr const char* kToolSelection = "ToolSelection";
constexpr const char* kToolInstallationStart = "ToolInstallationStart";
constexpr const char* kLaunchError = "LaunchError";
constexpr const char* kLaunchErrorOk = "LaunchErrorOk";
constexpr const char* kToolSaveError = "ToolSaveError";
constexpr const char* kToolSaveErrorOk = "ToolSaveErrorOk";
// The user interface's answer that the user is done with the tools.
constexpr const char* kToolSelectionDone = "ToolSelectionDone";
constexpr const char* kUIShutdownInput = "UIShutdownInput";

// Every body travels inside this wrapper, which the channel turns into the envelope.
constexpr const char* kWrapperBegin = "<Drovanquist><ChannelMessage>";
constexpr const char* kWrapperEnd = "</ChannelMessage></Drovanquist>";

// The environment variable in which the engine hands the user interface it
// starts its own process id: the one the user interface ends with.
constexpr const char* kEngineProcessVariable = "QUENMARK_ENGINE_PID";

}  // namespace uimsg
