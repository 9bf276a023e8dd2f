#include "coexistence/InstalledState.h"

namespace coexistence {
namespace {

InstalledState* g_current = nullptr;

// The kept answer for key, asked of the installer only the first time.
template <class Map, class Ask>
typename Map::mapped_type Remembered(Map& answers, const typename Map::key_type& key, const Ask& ask) {
  auto found = answers.find(key);
  if (found == answers.end()) found = answers.emplace(key, ask()).first;
  return found->second;
}

}  // namespace

InstalledState::InstalledState() {
  if (g_current == nullptr) g_current = this;
}

InstalledState::~InstalledState() {
  if (g_current == this) g_current = nullptr;
}

std::string InstalledState::ProductInfo(const msistd::CSession& session, const std::string& product,
                                        const std::string& attribute) {
  const auto ask = [&]() { return session.GetInstaller().ProductInfo(product, attribute); };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->productInfo_, Key(product, attribute), ask);
}

std::vector<std::string> InstalledState::ComponentClients(const msistd::CSession& session,
                                                          const std::string& component) {
  const auto ask = [&]() { return session.GetInstaller().ComponentClients(component); };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->componentClients_, component, ask);
}

std::string InstalledState::ComponentPath(const msistd::CSession& session, const std::string& product,
                                          const std::string& component) {
  const auto ask = [&]() { return session.GetInstaller().ComponentPath(product, component); };
  if (g_current == nullptr) return ask();
  return Remembered(g_current->componentPaths_, Key(product, component), ask);
}

}  // namespace coexistence
