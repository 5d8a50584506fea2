#pragma once
// Everything of the runtime layer in one include.
#include "Platform/Runtime/ClassFactory.h"
#include "Platform/Runtime/Delegate.h"
#include "Platform/Runtime/Enum.h"
#include "Platform/Runtime/Object.h"
#include "Platform/Runtime/ScriptObject.h"
#include "Platform/Runtime/Text.h"
#include "Platform/Runtime/TypeRegistry.h"
#include "Platform/Runtime/Value.h"
