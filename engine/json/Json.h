#pragma once
// The JSON service: ordered JSON documents (members keep their written order) and models that list their
// wire names in order. Everything here is a pure function; any thread may call it (the problem list of a
// read is kept per thread). Returned documents and texts are owned by the caller.
//
//   struct SaveModel { int maxLevel = 1; std::optional<std::string> skin; };
//   POMVEX_JSON_FIELDS(SaveModel, (maxLevel, "max_level"), (skin, "skin", SkipNull))
//
//   std::string text = Engine::WriteJsonText(model);              // {"max_level":1}
//   Engine::JsonReadReport report = Engine::ReadJsonText(text, model);
#include "engine/json/JsonDocument.h"
#include "engine/json/JsonFields.h"
#include "engine/json/JsonModel.h"
#include "engine/json/JsonParseResult.h"
#include "engine/json/JsonReadReport.h"
