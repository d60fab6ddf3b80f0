# fuzz_bodies: the bodies of the fuzz targets (targets.h), shared by the
# fuzzers in fuzz/ and the regression test in tests/regressions/. Builds with
# any compiler; included by both folders, it makes its targets once.
include_guard(GLOBAL)

# Makes the bodies library `name` over the given core, canvas and export
# reader libraries.
function(rungwise_add_fuzz_bodies name ladder_library raster_library
    exports_library)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  add_library(${name} STATIC
    ${dir}/check_target.cc
    ${dir}/exports_target.cc
    ${dir}/layout_target.cc
    ${dir}/listing_target.cc
    ${dir}/support.cc
    ${dir}/targets.cc
  )
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}
    PUBLIC ${ladder_library} ${raster_library} ${exports_library} Qt6::Gui
    PRIVATE rungwise_warnings
  )
endfunction()

rungwise_add_fuzz_bodies(fuzz_bodies ladder raster exports)
