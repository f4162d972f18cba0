# A cross build (the web page) runs its build-time tools, the picture compiler, the VGA font
# compiler and the icon, on the build machine: a build of their own for it, in host/ of the build folder, made
# with the build machine's compiler whenever the cross build is.
include(ExternalProject)
set(host_dir ${PROJECT_BINARY_DIR}/host)
set(host_picture_compiler ${host_dir}/tools/quorvane_picture_compiler)
set(host_vgafont ${host_dir}/tools/vgafont/quorvane_vgafont)
set(host_icon ${host_dir}/packaging/quorvane_icon)
ExternalProject_Add(quorvane_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DQUORVANE_TESTS=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target quorvane_picture_compiler
                                                              quorvane_vgafont quorvane_icon
  BUILD_BYPRODUCTS ${host_picture_compiler} ${host_vgafont} ${host_icon}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON)

foreach(tool picture_compiler vgafont icon)
  add_executable(quorvane_${tool} IMPORTED GLOBAL)
  set_target_properties(quorvane_${tool} PROPERTIES IMPORTED_LOCATION ${host_${tool}})
endforeach()
