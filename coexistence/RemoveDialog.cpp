#include "coexistence/RemoveDialog.h"

#include "coexistence/RowProperty.h"

namespace coexistence {
namespace {

// Sets one property to the current value of another; an unset source empties it.
void CopyProperty(const msistd::CSession& session, const std::string& target, const std::string& source) {
  session.Property(target).Value(session.Property(source));
}

}  // namespace

long RemoveDialog::ListLength(const msistd::CSession& session) {
  long rows = 0;
  while (!session.Property(RowProperty("COEXRemoveName", rows)).IsEmpty()) ++rows;
  return rows;
}

std::vector<std::string> RemoveDialog::ListCodes(const msistd::CSession& session) {
  std::vector<std::string> codes;
  const long rows = ListLength(session);
  for (long row = 0; row < rows; ++row) codes.push_back(session.Property(RowProperty("COEXRemoveID", row)).Value());
  return codes;
}

void RemoveDialog::ExportPage(const msistd::CSession& session, long first) {
  for (long r = 0; r < kPageSize; ++r) {
    CopyProperty(session, RowProperty("CoExProductName", r), RowProperty("COEXRemoveName", first + r));
    CopyProperty(session, RowProperty("CoExProductRequired", r), RowProperty("COEXRemoveRequired", first + r));
    CopyProperty(session, RowProperty("__VALUE__", r), RowProperty("COEXRemoveSelected", first + r));
  }
}

void RemoveDialog::ImportPage(const msistd::CSession& session, long first) {
  for (long r = 0; r < kPageSize; ++r) {
    CopyProperty(session, RowProperty("COEXRemoveSelected", first + r), RowProperty("__VALUE__", r));
  }
}

}  // namespace coexistence
