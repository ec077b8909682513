# How a tool becomes a Windows program that runs on every 32-bit Windows from XP SP3 on: wide
# arguments through wmain, no DLL beyond Windows' own, a PE subsystem version XP accepts, a
# version resource and application manifest compiled in, and no debug information (the static C++
# runtime brings its own): it is stripped after the link, and the program as linked kept beside it
# in unstripped/, where the check of its instructions tells code from the data among it.
enable_language(RC)

# windows_program(TARGET DESCRIPTION [WINDOW]): a console program (its entry wmain), or with WINDOW
# a program of the Windows subsystem (its entry wWinMain), which opens no console, and whose
# manifest asks for the common controls of version 6, drawn in the system's visual style.
function(windows_program target description)
  get_target_property(TOOL_NAME ${target} OUTPUT_NAME)
  if(NOT TOOL_NAME)
    set(TOOL_NAME ${target})
  endif()
  # The manifest's identity: the name without spaces, which an assembly's name may not hold.
  string(REPLACE " " "" TOOL_IDENTITY "${TOOL_NAME}")
  set(TOOL_DESCRIPTION ${description})
  set(TOOL_DEPENDENCIES "")
  set(subsystem -mconsole)
  if(ARGV2 STREQUAL "WINDOW")
    set(subsystem -mwindows)
    set(TOOL_DEPENDENCIES [=[
  <dependency>
    <dependentAssembly>
      <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0"
                        processorArchitecture="x86" publicKeyToken="6595b64144ccf1df" language="*"/>
    </dependentAssembly>
  </dependency>]=])
  endif()
  set(TOOL_MANIFEST ${CMAKE_BINARY_DIR}/${target}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/src/port/windows.manifest.in ${TOOL_MANIFEST} @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/src/port/windows_resources.rc.in
                 ${CMAKE_BINARY_DIR}/${target}_resources.rc @ONLY)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/${target}_resources.rc)
  set_source_files_properties(${CMAKE_BINARY_DIR}/${target}_resources.rc PROPERTIES
                              OBJECT_DEPENDS ${TOOL_MANIFEST})
  target_link_options(${target} PRIVATE
    -municode -static ${subsystem}
    -Wl,--major-subsystem-version,5,--minor-subsystem-version,1
    -Wl,--major-os-version,5,--minor-os-version,1)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/unstripped
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}>
            $<TARGET_FILE_DIR:${target}>/unstripped/$<TARGET_FILE_NAME:${target}>
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:${target}>)
endfunction()
