#include "coexistence/InstalledState.h"

#include "platform/installer/MsiApi.h"

namespace coexistence {
namespace {

InstalledState* g_current = nullptr;

// An empty answer means "not installed" only when the installer could read
// its installed state; these ask again for the code behind an empty answer.
bool ProductInfoUnreadable(const std::string& product, const std::string& attribute) {
  char none[1] = {0};
  DWORD length = 0;
  return MsiGetProductInfoA(product.c_str(), attribute.c_str(), none, &length) == ERROR_BAD_CONFIGURATION;
}

bool ClientsUnreadable(const std::string& component) {
  char client[39] = {0};
  return MsiEnumClientsA(component.c_str(), 0, client) == ERROR_BAD_CONFIGURATION;
}

// The kept answer for key, asked of the installer only the first time.
template <class Map, class Ask>
typename Map::mapped_type Remembered(Map& answers, const typename Map::key_type& key, const Ask& ask) {
  auto found = answers.find(key);
  if (found == answers.end()) found = answers.emplace(key, ask()).first;
  return found->second;
}

}  // namespace

template <class Probe>
void InstalledState::NoteEmptyAnswer(const Probe& unreadable) {
  if (storeProbed_) return;
  storeProbed_ = true;
  unreadable_ = unreadable();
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
    if (g_current != nullptr && value.empty()) {
      g_current->NoteEmptyAnswer([&] { return ProductInfoUnreadable(product, attribute); });
    }
    return value;
  };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->productInfo_, Key(product, attribute), ask);
}

std::vector<std::string> InstalledState::ComponentClients(const msistd::CSession& session,
                                                          const std::string& component) {
  const auto ask = [&]() {
    std::vector<std::string> clients = session.GetInstaller().ComponentClients(component);
    if (g_current != nullptr && clients.empty()) {
      g_current->NoteEmptyAnswer([&] { return ClientsUnreadable(component); });
    }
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
