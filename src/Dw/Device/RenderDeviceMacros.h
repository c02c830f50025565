#pragma once

// Helpers that expand the parameter lists of RenderDeviceApi.inc. A list is
// written as parenthesised pairs, (type, name), up to eight of them:
//   RENDER_DEVICE_PARAMETERS((Platform::D3D9::UINT, start), (Platform::D3D9::UINT, count))  ->
//   Platform::D3D9::UINT start, Platform::D3D9::UINT count RENDER_DEVICE_ARGUMENTS((Platform::D3D9::UINT,
//   start), (Platform::D3D9::UINT, count))   ->  start, count RENDER_DEVICE_FIELDS(...) ->
//   Platform::D3D9::UINT start; Platform::D3D9::UINT count; RENDER_DEVICE_INITIALISERS(...) ->  ,
//   start(start), count(count)

#define RENDER_DEVICE_CAT(a, b) RENDER_DEVICE_CAT_(a, b)
#define RENDER_DEVICE_CAT_(a, b) a##b
#define RENDER_DEVICE_COUNT(...) RENDER_DEVICE_COUNT_(__VA_OPT__(__VA_ARGS__, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define RENDER_DEVICE_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, n, ...) n

// Applies m to every pair, with s() between neighbours.
#define RENDER_DEVICE_MAP(m, s, ...) \
  RENDER_DEVICE_CAT(RENDER_DEVICE_MAP_, RENDER_DEVICE_COUNT(__VA_ARGS__))(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_0(m, s, ...)
#define RENDER_DEVICE_MAP_1(m, s, a) m a
#define RENDER_DEVICE_MAP_2(m, s, a, ...) m a s() RENDER_DEVICE_MAP_1(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_3(m, s, a, ...) m a s() RENDER_DEVICE_MAP_2(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_4(m, s, a, ...) m a s() RENDER_DEVICE_MAP_3(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_5(m, s, a, ...) m a s() RENDER_DEVICE_MAP_4(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_6(m, s, a, ...) m a s() RENDER_DEVICE_MAP_5(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_7(m, s, a, ...) m a s() RENDER_DEVICE_MAP_6(m, s, __VA_ARGS__)
#define RENDER_DEVICE_MAP_8(m, s, a, ...) m a s() RENDER_DEVICE_MAP_7(m, s, __VA_ARGS__)

#define RENDER_DEVICE_COMMA() ,
#define RENDER_DEVICE_NOTHING()
#define RENDER_DEVICE_PARAMETER(type, name) type name
#define RENDER_DEVICE_ARGUMENT(type, name) name
#define RENDER_DEVICE_FIELD(type, name) type name;
#define RENDER_DEVICE_INITIALISER(type, name) , name(name)

#define RENDER_DEVICE_PARAMETERS(...) \
  RENDER_DEVICE_MAP(RENDER_DEVICE_PARAMETER, RENDER_DEVICE_COMMA, __VA_ARGS__)
#define RENDER_DEVICE_ARGUMENTS(...) \
  RENDER_DEVICE_MAP(RENDER_DEVICE_ARGUMENT, RENDER_DEVICE_COMMA, __VA_ARGS__)
#define RENDER_DEVICE_FIELDS(...) RENDER_DEVICE_MAP(RENDER_DEVICE_FIELD, RENDER_DEVICE_NOTHING, __VA_ARGS__)
#define RENDER_DEVICE_INITIALISERS(...) \
  RENDER_DEVICE_MAP(RENDER_DEVICE_INITIALISER, RENDER_DEVICE_NOTHING, __VA_ARGS__)
