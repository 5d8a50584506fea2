#pragma once
// The JSON document model: documents, values and pooled object and array views.
#include "Tavorine/Services/Data/Json/Dll.h"
#include "Tavorine/Services/Data/Json/Document.h"
#include "Tavorine/Services/Data/Json/JsonArray.h"
#include "Tavorine/Services/Data/Json/JsonErrors.h"
#include "Tavorine/Services/Data/Json/JsonObject.h"
#include "Tavorine/Services/Data/Json/JsonValue.h"
#include "Tavorine/Services/Data/Json/PoolJson.h"
