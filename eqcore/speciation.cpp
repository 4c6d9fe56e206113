// speciation: (engine helper) 
