-- LuaSocket's MIME core, delivered beside the module. MIME_VERSION, where
-- set, is the exact version text of the sources it was built from; without
-- it (the system's LuaSocket) any MIME 1.0.x will do.
local t = require "testing"
t.plan(12)
local mime = require "mime.core"

local want = os.getenv("MIME_VERSION")
if want then
  t.equal("version", mime._VERSION, want)
else
  t.check("version " .. tostring(mime._VERSION),
    type(mime._VERSION) == "string" and mime._VERSION:match("^MIME 1%.0%.%d+$") ~= nil)
end
for _, name in ipairs { "b64", "unb64", "qp", "unqp", "qpwrp", "wrp", "eol", "dot" } do
  t.equal("filter " .. name, type(mime[name]), "function")
end

local text = "util.windows \0\1\2\255 round trip"
local encoded = mime.b64(text)
t.equal("b64 of a known text", mime.b64("Lua"), "THVh")
t.equal("b64 round trip", mime.unb64(encoded), text)
t.equal("qp of a high byte", (mime.qp("caf\233")), "caf=E9")
t.done()
