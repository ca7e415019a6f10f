// What a step of the publisher gives back.
#include "publisher/files/result.h"

#include "common/platform.h"

namespace publisher {

Failure CallFailure(std::string_view action, std::string_view name, int error) {
  return {"cannot " + std::string(action) + " " + std::string(name) + ": " +
          platform::ErrorText(error)};
}

}  // namespace publisher
