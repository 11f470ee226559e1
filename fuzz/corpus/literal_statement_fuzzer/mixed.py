import solidra
oDesign = oProject.InsertDesign("D", "Solidra")
x = """
oEditor.A(1)
"""
if x:
    oEditor.B(2)
oEditor.C(3, \
 4)
