# vintorel_layer(<name> SOURCES <files>... [LINKS <targets>...] [PRIVATE_LINKS <targets>...]
#                [LEVELS <level>...])
#
# One layer of the program: its sources compiled once, in the layer's own folder, into the object
# library <name>_objects, and the static library <name> of those objects that the layers above
# and the programs link. The folder is the layer's include directory; LINKS are public, so the
# layers above see what this one includes. The project's warnings apply. Options of its own (the
# fuzzer's coverage instrumentation, Qt's code generators) the layer sets on <name>_objects.
#
# LEVELS O0 O2 … adds <name>_<level>: the same sources at that optimisation level, linking the
# same level of the layers in LINKS that offer it. The determinism test compares flights across
# these copies.
function(vintorel_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;LINKS;PRIVATE_LINKS;LEVELS" ${ARGN})

  add_library(${name}_objects OBJECT ${L_SOURCES})
  target_include_directories(${name}_objects PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_objects PUBLIC ${L_LINKS} PRIVATE ${L_PRIVATE_LINKS})
  vintorel_warnings(${name}_objects)
  add_library(${name} STATIC)
  target_link_libraries(${name} PUBLIC ${name}_objects)

  foreach(level ${L_LEVELS})
    set(links)
    foreach(lib ${L_LINKS})
      if(TARGET ${lib}_${level})
        list(APPEND links ${lib}_${level})
      else()
        list(APPEND links ${lib})
      endif()
    endforeach()
    add_library(${name}_${level} STATIC ${L_SOURCES})
    target_include_directories(${name}_${level} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name}_${level} PUBLIC ${links} PRIVATE ${L_PRIVATE_LINKS})
    # The last -O on the command line wins over the build type's.
    target_compile_options(${name}_${level} PRIVATE -${level})
    vintorel_warnings(${name}_${level})
    # Built only for the test that needs them.
    set_target_properties(${name}_${level} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
endfunction()
