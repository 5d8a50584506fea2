#pragma once

namespace testsupport {

// A loopback port that was bound and closed again, so nothing listens there (connecting is refused).
int ClosedPort();

}  // namespace testsupport
