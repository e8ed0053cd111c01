"""Reads context-dump's output on stdin and checks its shape and figures."""
import json
import sys

dump = json.load(sys.stdin)
assert list(dump) == ["catalogues", "allowGrants", "denyGrants", "commandScopes", "globalScopes",
                      "hasAppManifest"], list(dump)

catalogues = dump["catalogues"]
assert len(catalogues) == 15, len(catalogues)
assert sum(len(c["permissions"]) for c in catalogues.values()) == 528
assert sum(len(c["permissionSets"]) for c in catalogues.values()) == 155
assert all(list(c) == ["defaultSet", "permissions", "permissionSets"] for c in catalogues.values())

rule = catalogues["fs"]["permissions"]["deny-webview-data-windows"]
assert list(rule) == ["identifier", "commandsAllow", "commandsDeny", "scopeDeny", "platforms"], list(rule)
assert rule["platforms"] == [1] and rule["scopeDeny"] == [{"path": "$APPLOCALDATA/EBWebView/**"}]
assert list(catalogues["core:app"]["permissions"]["allow-exit"]) == ["identifier", "commandsAllow", "commandsDeny"]

grants = dump["allowGrants"]
assert len(grants) == 121 and sum(len(g) for g in grants.values()) == 150
assert grants["plugin:window|title"] == [{"context": "local", "windowPatterns": ["main"], "webviewPatterns": [],
                                          "scopeKey": None}] * 2
assert dump["denyGrants"] == {} and dump["commandScopes"] == {} and dump["hasAppManifest"] is False
fs = dump["globalScopes"]["fs"]
assert len(fs["allow"]) == 15 and fs["deny"] == [{"path": "$APPLOCALDATA/EBWebView/**"}]
print("context-dump output ok")
