# The folders of src as libraries, in the order written once in src/LAYERS (lowest first).
# Every folder is two libraries, its rules bv_<folder> and its windows bv_<folder>_ui; the
# shell is windows throughout and one library, bv_shell; app holds the programs' main.
# A library links only the libraries below it, so a library's own missing symbols come from
# below or not at all: the folders marked "held" (clean) are linked with --no-undefined,
# which turns an include that runs up into a link error.

set(BV_LAYERS_FILE ${CMAKE_SOURCE_DIR}/src/LAYERS)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${BV_LAYERS_FILE})
file(STRINGS ${BV_LAYERS_FILE} bv_layer_lines REGEX "^[a-z]")
set(BV_LAYERS)
set(BV_HELD_LAYERS)
foreach(line IN LISTS bv_layer_lines)
    string(REGEX MATCH "^[a-z_]+" folder "${line}")
    list(APPEND BV_LAYERS ${folder})
    if(line MATCHES "[ \t]held([ \t]|$)")
        list(APPEND BV_HELD_LAYERS ${folder})
    endif()
endforeach()

# Libraries of held folders that still call a routine defined above them, declared in their
# own header (the include check cannot see it, the linker does): core/ui/SetupWindows.h, whose
# windows live in printing/ui and admin/ui.
set(BV_CALLING_UP bv_core_ui)

# The library of the folders' includes: "trade/X.h" is bv_trade, "trade/ui/X.h" bv_trade_ui.
function(bv_layer_library folder ui out)
    if(folder STREQUAL "shell")
        set(${out} bv_shell PARENT_SCOPE)
    elseif(ui)
        set(${out} bv_${folder}_ui PARENT_SCOPE)
    else()
        set(${out} bv_${folder} PARENT_SCOPE)
    endif()
endfunction()

# Whether a library may leave routines undefined for a library above it to supply.
function(bv_layer_calls_up folder name out)
    if(folder IN_LIST BV_HELD_LAYERS AND NOT name IN_LIST BV_CALLING_UP)
        set(${out} FALSE PARENT_SCOPE)
    else()
        set(${out} TRUE PARENT_SCOPE)
    endif()
endfunction()

# bv_link_included(target PRIVATE|PUBLIC files...)
# Links target to the libraries of the src folders its files include. A library that calls
# upward (above) needs a library it cannot link; a program that links it, directly or through
# the libraries it links, links the top library as well (bv_shell, which brings every
# library), so those calls resolve. As folders are held their users link less by themselves.
function(bv_link_included target visibility)
    set(needed)
    set(top_logic -1)
    set(top_ui -1)
    set(calls_up_below FALSE)
    foreach(file IN LISTS ARGN)
        file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z_]+/")
        foreach(line IN LISTS lines)
            if(NOT line MATCHES "\"([a-z_]+)/(ui/)?")
                continue()
            endif()
            set(folder ${CMAKE_MATCH_1})
            set(ui "${CMAKE_MATCH_2}")
            list(FIND BV_LAYERS ${folder} rank)
            if(rank EQUAL -1 OR folder STREQUAL "app")
                continue()
            endif()
            bv_layer_library(${folder} "${ui}" lib)
            list(APPEND needed ${lib})
            if(ui OR folder STREQUAL "shell")
                if(rank GREATER top_ui)
                    set(top_ui ${rank})
                endif()
            endif()
            if(rank GREATER top_logic)
                set(top_logic ${rank})
            endif()
        endforeach()
    endforeach()
    if(top_logic GREATER_EQUAL 0)
        foreach(rank RANGE 0 ${top_logic})
            list(GET BV_LAYERS ${rank} folder)
            set(below bv_${folder})
            if(rank LESS_EQUAL top_ui)
                list(APPEND below bv_${folder}_ui)
            endif()
            foreach(lib IN LISTS below)
                bv_layer_calls_up(${folder} ${lib} calls_up)
                if(TARGET ${lib} AND calls_up)
                    set(calls_up_below TRUE)
                endif()
            endforeach()
        endforeach()
    endif()
    if(calls_up_below)
        list(APPEND needed bv_shell)
        # The linker keeps a library only for what is still undefined where it meets it, and
        # meets the upper libraries before the lower ones that call them: keep them all.
        if(BUILD_SHARED_LIBS)
            target_link_options(${target} ${visibility} "LINKER:--no-as-needed")
        endif()
    endif()
    list(REMOVE_DUPLICATES needed)
    if(needed)
        target_link_libraries(${target} ${visibility} ${needed})
    endif()
endfunction()
