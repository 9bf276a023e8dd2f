#include "platform/installer/View.h"

#include <libmsi.h>

#include <cctype>

namespace installer {
namespace {

// Frees a GError on scope exit.
struct ErrorHolder {
  GError* error = nullptr;
  ~ErrorHolder() {
    if (error) g_error_free(error);
  }
};

// Reads a whole stream field of a libmsi record.
std::string ReadWholeStream(LibmsiRecord* row, guint field) {
  std::string bytes;
  GInputStream* stream = libmsi_record_get_stream(row, field);
  if (!stream) return bytes;
  char chunk[8192];
  for (;;) {
    gssize got = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  g_object_unref(stream);
  return bytes;
}

// Our record as libmsi parameters: integers and texts by position; null
// fields stay null. Field 0 is not a parameter.
LibmsiRecord* ToNative(const Record& parameters) {
  LibmsiRecord* native = libmsi_record_new(parameters.FieldCount());
  for (unsigned i = 1; i <= parameters.FieldCount(); ++i) {
    const Record::Field* field = parameters.At(i);
    if (field->kind == Record::Kind::Integer) {
      libmsi_record_set_int(native, i, field->integer);
    } else if (field->kind == Record::Kind::Text) {
      libmsi_record_set_string(native, i, field->data.c_str());
    }
  }
  return native;
}

// Whether the query has a parameter marker: a '?' outside quoted texts and
// names.
bool HasParameterMarker(const std::string& query) {
  char quote = 0;
  for (char c : query) {
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '`') {
      quote = c;
    } else if (c == '?') {
      return true;
    }
  }
  return false;
}

// The word of letters that starts at i, in upper case.
std::string UpperWordAt(const std::string& query, std::size_t i) {
  std::string word;
  for (; i < query.size() && std::isalpha(static_cast<unsigned char>(query[i])); ++i) {
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(query[i])));
  }
  return word;
}

// Whether the query is a statement that changes a database: its first word
// (in any letter case) is INSERT, UPDATE, DELETE, CREATE, DROP or ALTER. An
// INSERT whose last word is TEMPORARY adds a row for this session only, which
// a custom action may do to a read-only package: libmsi keeps it in memory.
bool ChangesDatabase(const std::string& query) {
  // libmsi's reader takes a form feed for a blank too.
  const char* const blanks = " \t\r\n\f\v";
  const std::string first = UpperWordAt(query, query.find_first_not_of(blanks));
  if (first == "INSERT") {
    const std::size_t end = query.find_last_not_of(blanks);
    const std::size_t start = query.find_last_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", end);
    return end == std::string::npos || UpperWordAt(query, start == std::string::npos ? 0 : start + 1) != "TEMPORARY";
  }
  for (const char* statement : {"UPDATE", "DELETE", "CREATE", "DROP", "ALTER"}) {
    if (first == statement) return true;
  }
  return false;
}

}  // namespace

std::shared_ptr<View> View::Open(std::shared_ptr<Database> database, const std::string& query,
                                 UINT* error) {
  // Packages are opened read-only, so a statement that would change one
  // fails when it is executed, and never reaches libmsi: libmsi crashed while
  // preparing some of them and changed the tables it holds in memory for the
  // others.
  if (ChangesDatabase(query)) {
    *error = ERROR_SUCCESS;
    std::shared_ptr<View> refused(new View(std::move(database), nullptr));
    refused->changesDatabase_ = true;
    return refused;
  }
  ErrorHolder failure;
  // libmsi's reader runs past the end of a text whose last character opens a
  // quoted name or text ("... = '"). A blank after the query changes nothing
  // in valid SQL and leaves such a quote unclosed, which libmsi refuses.
  const std::string text = query + " ";
  LibmsiQuery* native = libmsi_query_new(database->Native(), text.c_str(), &failure.error);
  if (!native) {
    *error = ERROR_BAD_QUERY_SYNTAX;
    return nullptr;
  }
  *error = ERROR_SUCCESS;
  std::shared_ptr<View> view(new View(std::move(database), native));
  view->hasMarkers_ = HasParameterMarker(query);
  view->ReadColumnKinds();
  return view;
}

View::View(std::shared_ptr<Database> database, LibmsiQuery* native)
    : database_(std::move(database)), native_(native) {}

View::~View() {
  if (executed_) libmsi_query_close(native_, nullptr);
  if (native_) g_object_unref(native_);
}

void View::ReadColumnKinds() {
  ErrorHolder failure;
  LibmsiRecord* types = libmsi_query_get_column_info(native_, LIBMSI_COL_INFO_TYPES, &failure.error);
  if (!types) return;
  const guint count = libmsi_record_get_field_count(types);
  for (guint i = 1; i <= count; ++i) {
    gchar* type = libmsi_record_get_string(types, i);
    const char code = type && type[0] ? type[0] : 's';
    g_free(type);
    if (code == 'i' || code == 'I' || code == 'j' || code == 'J') {
      columnKinds_.push_back(Record::Kind::Integer);
    } else if (code == 'v' || code == 'V' || code == 'o' || code == 'O') {
      columnKinds_.push_back(Record::Kind::Stream);
    } else {
      columnKinds_.push_back(Record::Kind::Text);
    }
  }
  g_object_unref(types);
}

UINT View::Execute(const Record* parameters) {
  if (executed_) {
    libmsi_query_close(native_, nullptr);
    executed_ = false;
  }
  if (changesDatabase_) return ERROR_FUNCTION_FAILED;  // a read-only package
  // libmsi reads the markers' values from the record without looking whether
  // there is one, and crashed.
  if (hasMarkers_ && parameters == nullptr) return ERROR_FUNCTION_FAILED;
  LibmsiRecord* native = parameters ? ToNative(*parameters) : nullptr;
  ErrorHolder failure;
  const gboolean done = libmsi_query_execute(native_, native, &failure.error);
  if (native) g_object_unref(native);
  if (!done) return ERROR_FUNCTION_FAILED;
  executed_ = true;
  return ERROR_SUCCESS;
}

std::shared_ptr<Record> View::Fetch(UINT* error) {
  if (!executed_) {
    *error = ERROR_INVALID_HANDLE_STATE;
    return nullptr;
  }
  ErrorHolder failure;
  LibmsiRecord* row = libmsi_query_fetch(native_, &failure.error);
  if (!row) {
    *error = ERROR_NO_MORE_ITEMS;
    return nullptr;
  }
  const guint count = libmsi_record_get_field_count(row);
  auto record = std::make_shared<Record>(count);
  for (guint i = 1; i <= count; ++i) {
    const Record::Kind kind = i <= columnKinds_.size() ? columnKinds_[i - 1] : Record::Kind::Text;
    if (kind == Record::Kind::Stream) {
      // A stream column always gives a stream field, an empty one included.
      record->SetStream(i, libmsi_record_is_null(row, i) ? std::string() : ReadWholeStream(row, i));
    } else if (libmsi_record_is_null(row, i)) {
      continue;
    } else if (kind == Record::Kind::Integer) {
      record->SetInteger(i, libmsi_record_get_int(row, i));
    } else {
      gchar* text = libmsi_record_get_string(row, i);
      record->SetText(i, text ? text : "");
      g_free(text);
    }
  }
  g_object_unref(row);
  *error = ERROR_SUCCESS;
  return record;
}

UINT View::Close() {
  if (!executed_) return ERROR_FUNCTION_FAILED;
  libmsi_query_close(native_, nullptr);
  executed_ = false;
  return ERROR_SUCCESS;
}

bool QueryRows(const std::shared_ptr<Database>& database, const std::string& query,
               const std::vector<std::string>& parameters,
               std::vector<std::shared_ptr<Record>>* rows) {
  UINT error = ERROR_SUCCESS;
  std::shared_ptr<View> view = View::Open(database, query, &error);
  if (!view) return false;
  Record bound(static_cast<unsigned>(parameters.size()));
  for (unsigned i = 0; i < parameters.size(); ++i) bound.SetText(i + 1, parameters[i]);
  if (view->Execute(parameters.empty() ? nullptr : &bound) != ERROR_SUCCESS) return false;
  for (;;) {
    std::shared_ptr<Record> row = view->Fetch(&error);
    if (!row) break;
    rows->push_back(std::move(row));
  }
  return true;
}

}  // namespace installer
