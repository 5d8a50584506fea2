#pragma once
// The text a log line gives a caught exception: its what(), or `unknown` for anything that is
// not a std::exception.
#include <exception>
#include <string>

namespace plat {

inline std::string DescribeException(const std::exception_ptr& e, const char* unknown = "unknown exception") {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    return ex.what();
  } catch (...) {
    return unknown;
  }
}

}  // namespace plat
