# vorn_soap_generate(<out_dir> <CLIENT|SERVER> <sources_var>)
#
# Runs soapcpp2 on the person services' description (SOAP 1.1 rpc/encoded)
# into out_dir and sets sources_var to the generated units to compile: the
# serializers and either the client stubs or the server skeleton, with the
# deep copies of the records (-Ec). The generated files are prefixed
# "VornSoap" and carry the namespace table in IVerifyUserservice.nsmap.
find_program(SOAPCPP2 soapcpp2 REQUIRED)
find_path(GSOAP_IMPORT_DIR stdstring.h PATHS /usr/share/gsoap/import REQUIRED NO_DEFAULT_PATH)
pkg_check_modules(GSOAPSSL REQUIRED IMPORTED_TARGET gsoapssl++)
set(VORN_SOAP_DESCRIPTION ${PROJECT_SOURCE_DIR}/src/core/webservices/PersonServices.gsoap)

function(vorn_soap_generate out_dir side sources_var)
  if(side STREQUAL "CLIENT")
    set(flag -C)
    set(stubs ${out_dir}/VornSoapClient.cpp)
  else()
    set(flag -S)
    set(stubs ${out_dir}/VornSoapServer.cpp)
  endif()
  set(generated ${out_dir}/VornSoapC.cpp ${stubs})
  add_custom_command(
    OUTPUT ${generated} ${out_dir}/VornSoapH.h ${out_dir}/VornSoapStub.h ${out_dir}/IVerifyUserservice.nsmap
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${SOAPCPP2} -e -t ${flag} -L -x -w -Ec -pVornSoap -d ${out_dir} -I${GSOAP_IMPORT_DIR} ${VORN_SOAP_DESCRIPTION}
    DEPENDS ${VORN_SOAP_DESCRIPTION}
    COMMENT "soapcpp2: person services (${side})"
    VERBATIM)
  # Generated code: not ours to warn about.
  set_source_files_properties(${generated} PROPERTIES GENERATED ON COMPILE_OPTIONS -w SKIP_AUTOMOC ON SKIP_AUTOUIC ON)
  set(${sources_var} ${generated} PARENT_SCOPE)
endfunction()
