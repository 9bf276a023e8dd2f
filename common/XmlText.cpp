#include "common/XmlText.h"

#include <xercesc/util/XMLString.hpp>

XmlText::XmlText(const char* text) : value(xercesc::XMLString::transcode(text != nullptr ? text : "")) {}

XmlText::~XmlText() { xercesc::XMLString::release(&value); }
