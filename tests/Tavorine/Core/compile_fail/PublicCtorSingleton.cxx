// Must not compile: a singleton whose constructor is public.
#include "Tavorine/Core/TSingleton.h"

struct Open : Tavorine::TSingleton<Open> {
  Open() = default;
};

int main() {
  Open::Instance();
  return 0;
}
