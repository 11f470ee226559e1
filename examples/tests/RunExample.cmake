# Runs an example program as a user does and checks what it prints and what
# it leaves in its work folder. CTest calls it as
#
#   cmake -DCASE=<case> -DBIN=<folder of the programs> -DSAMPLES=<STL sample folder>
#         -DEXAMPLES=<this examples folder> -P RunExample.cmake
#
# with TMPDIR set to a folder of the build tree, so that the new private
# folder a program makes lands there. For the case it checks the exit status;
# that every expected line appears on standard output and standard error (each
# a regular expression); that standard error holds nothing but the progress
# lines ("[   0.12 s] ...") and the expected lines, unless the case lets the
# mesher's own lines through; the files of the folder the program names; then
# it removes that folder.
cmake_minimum_required(VERSION 3.20)

set(progress_line "^\\[ *[0-9]+\\.[0-9][0-9] s\\] [A-Z]")
set(quiet_stderr ON)
set(stderr_expected "")
if(CASE STREQUAL "geometry")
  set(command "${BIN}/geometry_demo")
  set(status 0)
  set(stdout_expected
    "part Base +id 6 +volume +1000.000 mm\\^3"
    "After XSize = 25mm:\n  part Base +id 6 +volume +2500.000 mm\\^3"
    "After undo:\n  part Base +id 6 +volume +1000.000 mm\\^3"
    "Turned lies in x 0.000..4.000, y 0.000..4.000, z 0.000..4.000 mm \\(its relative coordinate system\\)"
    "Turned lies in x 26.000..30.000, y 0.000..4.000, z 0.000..4.000 mm \\(global coordinates\\)"
    "Loaded with status 0\nReloaded:\n  part Base +id 6 +volume +2500.000 mm\\^3")
  set(folder_line "Stored the \"GeometryCore\" block in ([^\n]*)/geometry_demo.design")
  set(files geometry_demo.design)
elseif(CASE STREQUAL "patch_antenna")
  set(command "${BIN}/solidra-script" "${EXAMPLES}/scripts/patch_antenna.py")
  set(status 0)
  # Ground 60 x 60 x 0.035 mm; substrate 60 x 60 x 62 mil, then 31 mil.
  set(stdout_expected
    "Built:\n  part Ground +volume +126.000\n  part Substrate +volume +5669.280\n  part Patch +volume +[0-9.]+\n  part Via +volume +[0-9.]+\n  part FeedPin +volume +[0-9.]+\n  model box 60.000 x 60.000 x 6.610"
    "After sub_h = 31mil:\n  part Ground +volume +126.000\n  part Substrate +volume +2834.640\n(  part [A-Za-z]+ +volume +[0-9.]+\n)+  model box 60.000 x 60.000 x 5.822"
    "Exported the parts to [^\n]*/patch_antenna.step"
    "Saved a picture of the model to [^\n]*/patch_antenna.png"
    "Saved the design to [^\n]*/patch_antenna.design")
  set(folder_line "Work folder: ([^\n]*)")
  set(files patch_antenna.cache patch_antenna.design patch_antenna.png patch_antenna.step patch_antenna_recorded.py)
  # A STEP file with the five solids (no semicolons: they would split the list).
  string(REPEAT "MANIFOLD_SOLID_BREP.*" 5 five_solids)
  set(contents "patch_antenna.step" "^ISO-10303-21.\nHEADER.\n.*FILE_SCHEMA.*${five_solids}")
elseif(CASE STREQUAL "mesh_design" OR CASE STREQUAL "mesh_design_verbose")
  set(command "${BIN}/mesh_pipeline_demo")
  set(status 0)
  set(stdout_expected
    "body 1 Plate +volume +9600.000 mm\\^3"
    "body 4 Post +volume +1809.557 mm\\^3"
    "Faceted the 4 bodies one by one: [1-9][0-9]* triangles"
    "Analysis: no errors"
    "Stitching succeeded: the model mesh has [1-9][0-9]* points and [1-9][0-9]* triangles"
    "Verification of the model mesh \\(both levels\\): passed"
    "Statistics \\(design.stats, one row per body by its id\\):"
    "\n         4 \\| +[1-9]"
    "NumTotalTris [1-9]")
  set(stderr_expected "Making the design" "Faceting" "Analysing" "Stitching" "Verifying" "Writing the statistics"
    "Done")
  if(CASE STREQUAL "mesh_design_verbose")
    list(APPEND command --verbose)
    set(quiet_stderr OFF)
    list(APPEND stderr_expected "\nSdrMesher:message Analyzing Model:\n")
    set(files design.stats)
  else()
    list(APPEND stdout_expected "Mesher messages: [1-9][0-9]* lines in mesher.log")
    set(files design.stats mesher.log)
  endif()
  set(folder_line "Work folder: ([^\n]*)")
elseif(CASE STREQUAL "mesh_stl")
  set(command "${BIN}/mesh_pipeline_demo" "${SAMPLES}/shape.stl")
  set(status 0)
  set(stdout_expected "Imported 2 bodies \\(the background box included\\)" "Stitching succeeded"
    "Verification of the model mesh \\(both levels\\): passed" "Statistics \\(shape.stats")
  set(stderr_expected "Importing .*/shape.stl" "Done")
  set(folder_line "Work folder: ([^\n]*)")
  set(files import.ctl mesher.log shape.stats)
elseif(CASE STREQUAL "mesh_self_crossing_stl")
  # The scan stops where a vertex lies on an edge of its own body that no
  # insertion can take it onto.
  set(command "${BIN}/mesh_pipeline_demo" "${SAMPLES}/bearing.stl")
  set(status 1)
  set(stdout_expected "Analysis: 2 errors, in bearing.sdrerr:" "  1  non-manifold edge \\(135 edges\\)" "Stitching stopped"
    "  1  model mesh intersection \\(1 intersection\\)"
    "Defects: [1-9][0-9]* crossings, [0-9]+ points inside triangles, 1 point on an edge that could not be inserted, 135 open")
  set(stderr_expected "\nStitching stopped: bearing.stl cannot be made one conforming model mesh: 1 vertex lies on an edge it could not be inserted into; [1-9][0-9]* places where the surface crosses itself; 135 open or non-manifold edges \\(bearing.sdrerr, bearing.defects.stl, bearing.defects.txt\\)\n"
    "Stopped")
  set(folder_line "Work folder: ([^\n]*)")
  # The error file is named after the model; the defects are beside it.
  set(files bearing.defects.stl bearing.defects.txt bearing.sdrerr import.ctl mesher.log)
  set(contents "bearing.defects.txt" "\npoint-on-edge -4.492467 -21.30646 17.90605\n"
    "bearing.defects.stl" "\nendsolid crossings\nsolid failed_insertions\n  facet normal"
    "bearing.sdrerr" "\n6 Intersection found in stitched model mesh\n")
elseif(CASE STREQUAL "mesh_damaged_stl")
  # A corner that is not a number: the triangle is dropped, the import fails
  # with the reader's reason, and nothing is stitched.
  file(MAKE_DIRECTORY "$ENV{TMPDIR}")
  set(damaged "$ENV{TMPDIR}/damaged.stl")
  file(WRITE "${damaged}" "solid d\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex nan 1 0\nendloop\nendfacet\nendsolid d\n")
  set(command "${BIN}/mesh_pipeline_demo" "${damaged}")
  set(status 2)
  set(stdout_expected "Work folder: ")
  set(stderr_expected "Import failed: .*damaged.stl.*: 1 triangles with a corner that is not a finite number \\(NaN or infinity\\) were dropped" "Stopped")
  set(folder_line "Work folder: ([^\n]*)")
  set(files import.ctl mesher.log)
elseif(CASE STREQUAL "mesh_sliver_stl")
  set(command "${BIN}/mesh_pipeline_demo" "${SAMPLES}/video_part.stl")
  set(status 0)
  set(stdout_expected "Stitching succeeded" "Verification of the model mesh \\(both levels\\): passed")
  set(stderr_expected "Done")
  set(folder_line "Work folder: ([^\n]*)")
  set(files import.ctl mesher.log video_part.sdrerr video_part.stats)
elseif(CASE STREQUAL "mesh_excused_stl")
  # Stitching without new points leaves crossings in place: not conforming.
  set(command "${BIN}/mesh_pipeline_demo" --excuse-crossings "${SAMPLES}/video_part.stl")
  set(status 3)
  set(stdout_expected "Stitching succeeded without new points" "[1-9][0-9]* excused locations")
  set(stderr_expected "\nNot conforming: video_part.stl was stitched with crossings left in place: [1-9][0-9]* crossings left in place \\(excused\\) \\(video_part.sdrerr, video_part.defects.stl, video_part.defects.txt\\)\n"
    "Stopped")
  set(folder_line "Work folder: ([^\n]*)")
  set(files import.ctl mesher.log video_part.defects.stl video_part.defects.txt video_part.sdrerr video_part.stats)
  set(contents "video_part.defects.txt" "\nexcused -?[0-9]")
else()
  message(FATAL_ERROR "unknown case '${CASE}'")
endif()

file(MAKE_DIRECTORY "$ENV{TMPDIR}")
execute_process(COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(failures "")
if(NOT result STREQUAL "${status}")
  string(APPEND failures "exit status ${result}, expected ${status}\n")
endif()
foreach(expected IN LISTS stdout_expected)
  if(NOT out MATCHES "${expected}")
    string(APPEND failures "standard output lacks: ${expected}\n")
  endif()
endforeach()
foreach(expected IN LISTS stderr_expected)
  if(NOT err MATCHES "${expected}")
    string(APPEND failures "standard error lacks: ${expected}\n")
  endif()
endforeach()
if(quiet_stderr)
  # Every line of standard error is a progress line or one of the expected.
  # A semicolon inside a line would split it as a list: kept aside first.
  string(REPLACE ";" "<semicolon>" err_lines "${err}")
  string(REPLACE "\n" ";" err_lines "${err_lines}")
  foreach(line IN LISTS err_lines)
    string(REPLACE "<semicolon>" ";" line "${line}")
    set(known OFF)
    if(line STREQUAL "" OR line MATCHES "${progress_line}")
      set(known ON)
    endif()
    foreach(expected IN LISTS stderr_expected)
      if("\n${line}\n" MATCHES "${expected}")
        set(known ON)
      endif()
    endforeach()
    if(NOT known)
      string(APPEND failures "unexpected line on standard error: ${line}\n")
    endif()
  endforeach()
endif()

# The folder the program names: new, private and under TMPDIR; exactly the
# files expected in it.
if(out MATCHES "${folder_line}")
  set(folder "${CMAKE_MATCH_1}")
  file(REAL_PATH "$ENV{TMPDIR}" tmpdir)
  string(FIND "${folder}" "${tmpdir}/" at)
  string(REPLACE "${tmpdir}/" "" name "${folder}")
  if(NOT at EQUAL 0 OR NOT name MATCHES "^[a-z_]+\\.[A-Za-z0-9]+$")
    string(APPEND failures "the folder ${folder} is not a new folder in ${tmpdir}\n")
  endif()
  file(GLOB found RELATIVE "${folder}" "${folder}/*")
  list(SORT found)
  if(NOT found STREQUAL "${files}")
    string(APPEND failures "the folder holds '${found}', expected '${files}'\n")
  endif()
  # Pairs of a file of the folder and what it must hold.
  set(pairs ${contents})
  while(pairs)
    list(POP_FRONT pairs name expected)
    file(READ "${folder}/${name}" text)
    if(NOT text MATCHES "${expected}")
      string(APPEND failures "${name} lacks: ${expected}\n")
    endif()
  endwhile()
  if(at EQUAL 0)
    file(REMOVE_RECURSE "${folder}")
  endif()
else()
  string(APPEND failures "no line names the work folder\n")
endif()

if(failures)
  message(FATAL_ERROR "${command}\n${failures}--- standard output:\n${out}--- standard error:\n${err}")
endif()
