/*
 * Looks up four material property ids by name; the static fields hold 0 until Init runs.
 */
#include "ui/bootstrap/TeskUShader.h"

#include "platform/engine/render/Material.h"

using namespace platform;

void TeskUShader::Init() {
    _mainTexId = Material::PropertyToID("_MainTex");
    _detailTexId = Material::PropertyToID("_DetailTex");
    _metallicId = Material::PropertyToID("_Metallic");
    _glossinessId = Material::PropertyToID("_Glossiness");
}
