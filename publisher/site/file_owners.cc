// Which areas a file of a shared folder gets its page under.
#include "publisher/site/file_owners.h"

#include <map>

#include "common/dosname.h"

namespace publisher {

std::vector<std::vector<std::size_t>> FilePageOwners(
    const FolderFiles& folder,
    const std::vector<std::set<std::string>>& listed_keys) {
  // Each listed name once, with the areas that list it in their order.
  std::map<std::string, std::vector<std::size_t>> listers;
  for (std::size_t a = 0; a < listed_keys.size(); ++a) {
    for (const std::string& key : listed_keys[a]) listers[key].push_back(a);
  }
  std::vector<std::vector<std::size_t>> owners(folder.files.size());
  for (std::size_t k = 0; k < folder.files.size(); ++k) {
    const std::string key = k < folder.keys.size()
                                ? folder.keys[k]
                                : dosname::CaseKey(folder.files[k].name);
    const auto at = listers.find(key);
    owners[k] = at != listers.end() ? at->second : std::vector<std::size_t>{0};
  }
  return owners;
}

}  // namespace publisher
