#include "coexistence/InstalledState.h"

namespace coexistence {
namespace {

InstalledState* g_current = nullptr;

}  // namespace

InstalledState::InstalledState() {
  if (g_current == nullptr) g_current = this;
}

InstalledState::~InstalledState() {
  if (g_current == this) g_current = nullptr;
}

std::string InstalledState::ProductInfo(const msistd::CSession& session, const std::string& product,
                                        const std::string& attribute) {
  if (g_current == nullptr) return session.GetInstaller().ProductInfo(product, attribute);
  const auto key = std::make_pair(product, attribute);
  auto found = g_current->productInfo_.find(key);
  if (found == g_current->productInfo_.end()) {
    found = g_current->productInfo_.emplace(key, session.GetInstaller().ProductInfo(product, attribute)).first;
  }
  return found->second;
}

}  // namespace coexistence
