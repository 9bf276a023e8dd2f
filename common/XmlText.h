// Building XML text by concatenation. Every value put into a text (a product
// name, a folder, a version, an echoed element value) goes through XmlEscape,
// so that "&" or "<" in a value reaches the reader intact and the reader's
// parser gives the value back unchanged.
#pragma once
#include <string>

#include "common/CountedString.h"

// Replaces "&", "<", ">", the double quote and the apostrophe by their entity
// references; usable in element content and in attribute values alike.
// Control characters that XML 1.0 cannot carry (all below a blank but tab,
// line feed and carriage return) are left out.
std::string XmlEscape(const std::string& value);
CountedString XmlEscape(const CountedString& value);

// "<" + name + ">" + escaped value + "</" + name + ">"; the name is written as it stands.
CountedString XmlElement(const CountedString& name, const CountedString& value);
