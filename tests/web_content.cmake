# What web content asks of the desktop through the engine (downloads, cookies,
# permissions, new windows): the program with its cloud origin on the loopback
# port of the start-page tests, whose lock they share.
foreach(mode download-taken download-default download-failed download-cut-off download-encoded download-beside
             cookies cookies-read-only home-empty home-none requests)
  add_test(NAME e2e_web_content_${mode}
    COMMAND ${SYSTEM_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/e2e/web_content_e2e.py
            $<TARGET_FILE:quorvane-e2e-cloud> ${QUORVANE_E2E_CLOUD_PORT} ${mode})
  set_tests_properties(e2e_web_content_${mode} PROPERTIES
    TIMEOUT 120 RESOURCE_LOCK quorvane_e2e_cloud_port SKIP_RETURN_CODE 77 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endforeach()
