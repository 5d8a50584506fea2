// Every member the contract list names for the window manager is registered under its type.
#include <gtest/gtest.h>

#include "Support/ContractList.h"
#include "Tavorine/Services/UI/UIManager.h"

namespace {

TEST(UIContract, EveryListedMemberIsRegistered) {
  (void)Tavorine::UIManager::StaticType();  // the interface's members come with the module
  testsupport::ExpectContractListRegistered(TAV_UI_CONTRACT);
}

}  // namespace
