// StreamFormatTarget: the output target of the XML writer. The formatter hands it
// encoded bytes, which it appends to a text stream that the caller owns.
#pragma once

#include <ostream>

#include <xercesc/framework/XMLFormatter.hpp>

class StreamFormatTarget : public xercesc::XMLFormatTarget {
 public:
  explicit StreamFormatTarget(std::ostream* stream) : stream(stream) {}
  ~StreamFormatTarget() override;

  void writeChars(const XMLByte* const toWrite, const XMLSize_t count,
                  xercesc::XMLFormatter* const formatter) override;

 private:
  std::ostream* stream;  // not owned
};
