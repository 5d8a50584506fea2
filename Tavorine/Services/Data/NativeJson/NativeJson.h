#pragma once
// C function set of the native JSON library "rapidjson": read-only documents parsed by RapidJSON.
// Handles are opaque and pointer-sized; a value handle stays valid until its document is deleted.
// Texts handed back are new NUL-terminated buffers from malloc: the caller frees them with free().
// Getters succeed only when the value passes the kind test of the same name (`_rapidjson_is_*`).
#include <stdbool.h>
#include <stdint.h>

#if defined(__GNUC__)
#define TAV_RAPIDJSON_API __attribute__((visibility("default")))
#else
#define TAV_RAPIDJSON_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* rj_handle;

TAV_RAPIDJSON_API bool _rapidjson_new_document_from_memory_bytes(const uint8_t* bytes, uint32_t length,
                                                                 rj_handle* doc);
TAV_RAPIDJSON_API bool _rapidjson_new_document_from_memory_string(const char* text, rj_handle* doc);
TAV_RAPIDJSON_API bool _rapidjson_new_document_from_file(const char* path, rj_handle* doc);
TAV_RAPIDJSON_API void _rapidjson_delete_document(rj_handle* doc);

TAV_RAPIDJSON_API bool _rapidjson_get_value_by_object(rj_handle v, const char* name, bool* isObject, rj_handle* out);
TAV_RAPIDJSON_API bool _rapidjson_get_value_by_array(rj_handle v, uint32_t index, bool* isArray, rj_handle* out);
TAV_RAPIDJSON_API bool _rapidjson_get_key_value_by_object(rj_handle v, const char* name, rj_handle* out);
TAV_RAPIDJSON_API bool _rapidjson_get_object_member_count(rj_handle v, uint32_t* count);
TAV_RAPIDJSON_API bool _rapidjson_get_key_value_pair_by_object_index(rj_handle v, uint32_t index, char** name,
                                                                     rj_handle* out);
TAV_RAPIDJSON_API bool _rapidjson_get_array_iterator(rj_handle v, rj_handle* first, uint32_t* count,
                                                     uint32_t* elementSize);
TAV_RAPIDJSON_API bool _rapidjson_get_array_size(rj_handle v, uint32_t* count);

TAV_RAPIDJSON_API bool _rapidjson_get_int(rj_handle v, int32_t* out);
TAV_RAPIDJSON_API bool _rapidjson_get_uint(rj_handle v, uint32_t* out);
TAV_RAPIDJSON_API bool _rapidjson_get_int64(rj_handle v, int64_t* out);
TAV_RAPIDJSON_API bool _rapidjson_get_uint64(rj_handle v, uint64_t* out);
TAV_RAPIDJSON_API bool _rapidjson_get_float(rj_handle v, float* out);
TAV_RAPIDJSON_API bool _rapidjson_get_double(rj_handle v, double* out);
TAV_RAPIDJSON_API bool _rapidjson_get_string(rj_handle v, char** out);
TAV_RAPIDJSON_API bool _rapidjson_get_bool(rj_handle v, bool* out);
TAV_RAPIDJSON_API bool _rapidjson_get_type(rj_handle v, int32_t* type);
// `length` is the pointer text's size in UTF-8 bytes.
TAV_RAPIDJSON_API bool _rapidjson_get_value_by_pointer(rj_handle v, const char* pointer, uint32_t length,
                                                       bool* isValid, rj_handle* out);

TAV_RAPIDJSON_API bool _rapidjson_is_array(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_object(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_number(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_int(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_uint(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_int64(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_uint64(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_float(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_double(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_string(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_bool(rj_handle v);
TAV_RAPIDJSON_API bool _rapidjson_is_null(rj_handle v);

#ifdef __cplusplus
}
#endif
