// The two ends of the channel as the engine and the wizard configure them, for
// tests, test peers and benchmarks: the engine is the application server
// "Core" of type "DvCore", the wizard the client "DrovanquistGUI" of type "UI";
// both pick from and place into "msg" below the channel root.
#pragma once

#include <string>

#include "platform/Clock.h"

namespace testsupport {

inline std::string CoreConfiguration(const std::string& channelRoot) {
  return "<Drovanquist><Core><ChannelPortal><ControlChannel parentDir=\"" + channelRoot +
         "\" inDir=\"msg\" outDir=\"msg\" archiveDir=\"todelete\" /><AppServer name=\"Core\" type=\"DvCore\" "
         "id=\"0\"/><Server name=\"Core\" type=\"DvCore\" id=\"0\"             geography=\"Global\" "
         "clientType=\"GuiComponent, TuiComponent\"/><Tool signature=\"DrovanquistCore v1.0\" /><User "
         "wwid=\"00000000\" /></ChannelPortal></Core></Drovanquist>";
}

// A user-interface client of the engine: "DrovanquistGUI" for the wizard,
// "DrovanquistTUI" for the text-mode program.
inline std::string ClientConfiguration(const std::string& channelRoot, const std::string& clientName) {
  return "<Drovanquist><Configuration><ChannelPortal><ControlChannel parentDir=\"" + channelRoot +
         "\" inDir=\"msg\" outDir=\"msg\" archiveDir=\"todelete\" /><AppServer name=\"Core\" type=\"DvCore\" "
         "/><Server name=\"" + clientName + "\" type=\"UI\" id=\"0\" geography=\"Global\" "
         "clientType=\"GuiComponent\"/><Tool signature=\"DrovanquistGUI v1.0\" /><User wwid=\"00000000\" "
         "/></ChannelPortal></Configuration></Drovanquist>";
}

inline std::string GuiConfiguration(const std::string& channelRoot) {
  return ClientConfiguration(channelRoot, "DrovanquistGUI");
}

// The "dvapp.config" that ships beside each program: the given configuration
// supplies every value.
inline std::string PlainConfigFile() { return "<Drovanquist><ChannelPortal/></Drovanquist>"; }

// A body as both programs wrap their payload.
inline std::string Body(const std::string& payload) {
  return "<Drovanquist><ChannelMessage>" + payload + "</ChannelMessage></Drovanquist>";
}

// 11 March 2008, 14:02:59 and the given milliseconds (UTC): a sending time for golden texts.
inline platform::UtcTime SampleTime(int millisecond) {
  platform::UtcTime t;
  t.year = 2008;
  t.month = 3;
  t.day = 11;
  t.hour = 14;
  t.minute = 2;
  t.second = 59;
  t.millisecond = millisecond;
  return t;
}

}  // namespace testsupport
