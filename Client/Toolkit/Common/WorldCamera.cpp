/*
 * Registers the waking camera component as the shared instance and withdraws it on destruction.
 */
#include "Client/Toolkit/Common/WorldCamera.h"

namespace Client {

void WorldCamera::Reflect(plat::TypeBuilder<WorldCamera>& t) {
  t.Field("m_Camera", &WorldCamera::m_Camera).Static("Instance", &WorldCamera::InstanceHandle);
}

void WorldCamera::Awake() {
  instance_ = plat::MakeWeak(this);
  if (!m_Camera) m_Camera = plat::MakeWeak(GetComponent<plat::Camera>());
}

void WorldCamera::OnDestroy() {
  // A newer instance may have taken over, and its registration must survive.
  if (instance_.get() == this) instance_ = {};
}

}  // namespace Client
