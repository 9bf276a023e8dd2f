/*
 * Passes the XML formatter's encoded bytes straight to the caller's stream, count bytes per call.
 */
#include "common/StreamFormatTarget.h"

StreamFormatTarget::~StreamFormatTarget() = default;

void StreamFormatTarget::writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                                    xercesc::XMLFormatter* const /*formatter*/) {
  // A null stream or an empty chunk writes nothing.
  if (stream == nullptr || toWrite == nullptr || count == 0) return;
  stream->write(reinterpret_cast<const char*>(toWrite), static_cast<std::streamsize>(count));
}
