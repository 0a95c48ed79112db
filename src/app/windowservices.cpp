#include "app/windowservices.h"

namespace quib {

WindowServices* platform = nullptr;

}  // namespace quib
