// Reading the channel configuration's and envelope's attributes into text values.
#pragma once

#include <xercesc/dom/DOM.hpp>

#include "common/CountedString.h"

// One attribute to read: its name and the value it sets. A table of these ends
// with an entry whose name is null.
struct AttributeTarget {
  const char* name;
  CountedString* target;
};

// For each entry: when the element has the attribute, the target receives its
// value with blanks and tabs removed from both ends; absent attributes leave
// their targets unchanged.
void ReadAttributeList(const xercesc::DOMElement* element, const AttributeTarget* table);

// True when the node is an element with exactly this name (letter case counts).
bool IsElementNamed(const xercesc::DOMNode* node, const char* name);
