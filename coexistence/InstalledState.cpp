#include "coexistence/InstalledState.h"

#include "platform/installer/MsiApi.h"

namespace coexistence {
namespace {

InstalledState* g_current = nullptr;

// A well-formed product code that names no product of the family.
const char kUnlistedProduct[] = "{00000000-0000-0000-0000-000000000000}";

// An empty answer means "not installed" only when the installer could read
// its installed state. Asked with a well-formed code, so that the answer is
// about the store: a code that is not well formed is refused before the store
// is read, and would make a damaged store look readable.
bool StoreUnreadable() {
  char none[1] = {0};
  DWORD length = 0;
  return MsiGetProductInfoA(kUnlistedProduct, "ProductName", none, &length) == ERROR_BAD_CONFIGURATION;
}

// The kept answer for key, asked of the installer only the first time.
template <class Map, class Ask>
typename Map::mapped_type Remembered(Map& answers, const typename Map::key_type& key, const Ask& ask) {
  auto found = answers.find(key);
  if (found == answers.end()) found = answers.emplace(key, ask()).first;
  return found->second;
}

}  // namespace

void InstalledState::NoteEmptyAnswer() {
  if (storeProbed_) return;
  storeProbed_ = true;
  unreadable_ = StoreUnreadable();
}

InstalledState::InstalledState() {
  if (g_current == nullptr) g_current = this;
}

InstalledState::~InstalledState() {
  if (g_current == this) g_current = nullptr;
}

std::string InstalledState::ProductInfo(const msistd::CSession& session, const std::string& product,
                                        const std::string& attribute) {
  const auto ask = [&]() {
    std::string value = session.GetInstaller().ProductInfo(product, attribute);
    if (g_current != nullptr && value.empty()) g_current->NoteEmptyAnswer();
    return value;
  };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->productInfo_, Key(product, attribute), ask);
}

std::vector<std::string> InstalledState::ComponentClients(const msistd::CSession& session,
                                                          const std::string& component) {
  const auto ask = [&]() {
    std::vector<std::string> clients = session.GetInstaller().ComponentClients(component);
    if (g_current != nullptr && clients.empty()) g_current->NoteEmptyAnswer();
    return clients;
  };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->componentClients_, component, ask);
}

std::string InstalledState::ComponentPath(const msistd::CSession& session, const std::string& product,
                                          const std::string& component) {
  const auto ask = [&]() { return session.GetInstaller().ComponentPath(product, component); };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->componentPaths_, Key(product, component), ask);
}

bool InstalledState::Unreadable() { return g_current != nullptr && g_current->unreadable_; }

}  // namespace coexistence
