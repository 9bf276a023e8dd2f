#include "coexistence/MsistdText.h"

namespace msistd {

string operator+(const string& text, const CProperty& property) { return text + property.Value(); }

string operator+(const string& text, const CRecord::CRecordField& field) { return text + field.Value(); }

}  // namespace msistd
