/*
 * Declares two records of identical shape, so that LanguageUtils can fetch either one with its
 * Record template and read a column with its Pick template.
 */
#pragma once
// The records of the "Language" table (texts) and of the localised-image table (sprite names):
// one column per supported language, keyed by the text id.
#include <cstdint>
#include <string>

#include "Platform/Runtime/Runtime.h"

namespace Client {

class LanguageDefine : public plat::Object {
  PLAT_TYPE(LanguageDefine, plat::Object, "Client.LanguageDefine")

 public:
  std::int32_t id = 0;
  // A further language column needs a member and a Field line here, and a case in Column,
  // TextColumnOf and Pick in LanguageUtils.cpp; a code without a case there reads English.
  std::string cn, en, arabic, tr, ru, cnTW;

  static void Reflect(plat::TypeBuilder<LanguageDefine>& t) {
    t.Field("id", &LanguageDefine::id, plat::MemberFlags::PrimaryKey)
        .Field("cn", &LanguageDefine::cn)
        .Field("en", &LanguageDefine::en)
        .Field("arabic", &LanguageDefine::arabic)
        .Field("tr", &LanguageDefine::tr)
        .Field("ru", &LanguageDefine::ru)
        .Field("cnTW", &LanguageDefine::cnTW);
  }
};

class LanguageAtlasDefine : public plat::Object {
  PLAT_TYPE(LanguageAtlasDefine, plat::Object, "Client.LanguageAtlasDefine")

 public:
  std::int32_t id = 0;
  // These names must stay equal to those in LanguageDefine, because Pick reads both record types
  // through the same member names.
  std::string cn, en, arabic, tr, ru, cnTW;

  static void Reflect(plat::TypeBuilder<LanguageAtlasDefine>& t) {
    t.Field("id", &LanguageAtlasDefine::id, plat::MemberFlags::PrimaryKey)
        .Field("cn", &LanguageAtlasDefine::cn)
        .Field("en", &LanguageAtlasDefine::en)
        .Field("arabic", &LanguageAtlasDefine::arabic)
        .Field("tr", &LanguageAtlasDefine::tr)
        .Field("ru", &LanguageAtlasDefine::ru)
        .Field("cnTW", &LanguageAtlasDefine::cnTW);
  }
};

}  // namespace Client
