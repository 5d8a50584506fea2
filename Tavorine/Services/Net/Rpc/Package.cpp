/*
 * Writes the two header fields in tag order, 0 then 1, each only when it was set, so a zero that
 * was set still goes out.
 */
#include "Tavorine/Services/Net/Rpc/Package.h"

#include "Tavorine/Services/Net/Rpc/StructReader.h"
#include "Tavorine/Services/Net/Rpc/StructWriter.h"

namespace Tavorine::SprotoType {

int Package::encode(Sproto::SprotoStream& stream) const {
  Sproto::StructWriter w(stream, max_field_count);
  if (hasType_) w.WriteInteger(0, type_);
  if (hasSession_) w.WriteInteger(1, session_);
  return w.Finish();
}

void Package::clear() {
  type_ = session_ = 0;
  hasType_ = hasSession_ = false;
}

void Package::decode(Sproto::StructReader& r) {
  // A negative tag ends the struct.
  for (int tag; (tag = r.ReadTag()) >= 0;) {
    if (tag == 0) type(r.ReadInteger());
    else if (tag == 1) session(r.ReadInteger());
  }
}

}  // namespace Tavorine::SprotoType
