oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "0mm"], [1, -2.5e-3, True, None, (1,), r"\d", u"\u00e9"])  # box
