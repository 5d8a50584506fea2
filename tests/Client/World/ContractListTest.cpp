// Every member the contract list names for the world map is registered under its type.
#include <gtest/gtest.h>

#include "Support/ContractList.h"
#include "Client/World/ClientUtils.h"
#include "Client/World/Common.h"
#include "Client/World/GridCollide.h"
#include "Client/World/LevelDetailComponents.h"
#include "Client/World/MapManager.h"
#include "Client/World/WorldCamera.h"

namespace {

TEST(WorldContract, EveryListedMemberIsRegistered) {
  // The classes register when their files are linked in.
  (void)Client::WorldCamera::StaticType();
  (void)Client::LevelDetailCamera::StaticType();
  (void)Client::GridCollideMgr::StaticType();
  (void)&Client::Common::ToNumber;
  (void)&Client::ClientUtils::lodManager;
  (void)Client::MapManager::StaticType();
  (void)Client::ProvinceName::StaticType();
  (void)Client::MapTownItem::StaticType();
  testsupport::ExpectContractListRegistered(TAV_WORLD_CONTRACT);
}

}  // namespace
