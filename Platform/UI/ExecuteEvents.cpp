/*
 * Turns an exception caught while a handler ran into one console line naming the handler's type
 * and object, rethrowing it to find its text.
 */
#include "Platform/UI/ExecuteEvents.h"

#include <stdexcept>
#include <string>

#include "Platform/Base/Console.h"

namespace plat::detail {

void LogHandlerError(const Component& c, std::exception_ptr e) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    what = x.what();
  } catch (...) {
  }
  Console::Exception(what + " [in an event handler of " + c.GetType().FullName() + " on '" + c.name() + "']");
}

}  // namespace plat::detail
